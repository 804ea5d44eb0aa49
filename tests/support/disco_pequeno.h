// A small disk: a tmpfs of a chosen size mounted at a folder while it lives
// (mounting one needs root), so that writes there meet a full disk for real.
#pragma once

#include <sys/mount.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

class SmallDisk {
public:
    SmallDisk(const QString& dir, const char* size) : dir_(QFile::encodeName(dir)) {
        QDir().mkpath(dir);
        const QByteArray opts = QByteArray("size=") + size;
        mounted_ = ::mount("tmpfs", dir_.constData(), "tmpfs", 0, opts.constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

private:
    QByteArray dir_;
    bool mounted_ = false;
};
