#ifndef TESTFILES_H
#define TESTFILES_H

#include <QByteArray>
#include <QString>

// Files the end-to-end tests write, read back and provision.

// The whole file; empty when it cannot be read.
QByteArray readFile(const QString &path);
// Writes the file anew, making its folder first.
bool writeFile(const QString &path, const QByteArray &bytes);
// The digest the client prints for a picture, in lowercase hex.
QString md5Hex(const QByteArray &bytes);

// Makes a fresh engine key set in the folder with engine-emulator --keygen.
bool makeEngineKeys(const QString &keys);
// Gives a client configuration folder (the enginectl folder itself, or an
// engine's folder below it) the pair it needs for that key set.
bool provisionClientKeys(const QString &keys, const QString &folder);
// Both at once: an engine key set in keys, and its client pair in the default
// key folder of the configuration directory config.
bool makeProvisionedKeys(const QString &keys, const QString &config);

// A 16-bit PCM WAVE file without tags, silent.
QByteArray plainWave(int rate, int channels, int seconds);

#endif
