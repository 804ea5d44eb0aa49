// A folder that cannot be read: its listings fail as they do when the
// process is out of file descriptors or the disk answers EIO, from a chosen
// listing on, while this lives.
#pragma once

#include <QDir>
#include <QString>
#include <cerrno>

#include "engine/osfile.h"

// The listings of the folders whose path ends with `pasta` (every folder
// when empty), counted from now: the `desde`-th and those after it fail,
// `quantas` of them (0: every one).
class ListagensFalham {
public:
    explicit ListagensFalham(int desde, int quantas = 0, const QString& pasta = {}) {
        engine::os::setListingRefusal([this, desde, quantas, pasta](const QString& folder) {
            if (!pasta.isEmpty() && !QDir::cleanPath(folder).endsWith(pasta)) return 0;
            const int n = ++vistas_;
            return n >= desde && (quantas == 0 || n < desde + quantas) ? EIO : 0;
        });
    }
    ~ListagensFalham() { engine::os::setListingRefusal({}); }
    ListagensFalham(const ListagensFalham&) = delete;
    ListagensFalham& operator=(const ListagensFalham&) = delete;

private:
    int vistas_ = 0;
};
