// Debian's independent DBF readers and writers (python3-dbfread,
// python3-dbf), run with the system interpreter through dbf_interop.py.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

namespace enginetest {

inline const QString kPython = QStringLiteral("/usr/bin/python3");
inline const QString kScript = QStringLiteral(CORVANE_SOURCE_DIR "/tests/engine/dbf_interop.py");

inline QByteArray runPython(const QStringList& args) {
    QProcess p;
    p.start(kPython, QStringList{kScript} + args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "python failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

}  // namespace enginetest
