#pragma once

#include <QByteArray>
#include <QString>

// Whole files as bytes, for tests that write fixtures and read back what was saved.
namespace FileBytes {

// The file's bytes; "<unreadable>" when it cannot be read, so that no comparison with
// expected bytes passes by accident.
QByteArray read(const QString &fileName);
// Replaces the file's contents; false unless every byte was written.
bool write(const QString &fileName, const QByteArray &data);

} // namespace FileBytes
