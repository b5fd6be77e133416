#ifndef PROTOCOL_KEYFOLDER_H
#define PROTOCOL_KEYFOLDER_H

#include <QString>

// Where the client finds its keys: a folder of the user's configuration
// directory for every engine, or its engines/NAME folder for the engine NAME.
namespace protocol {

// The client's files: the engine's public key and the client's own private
// key-agreement key.
constexpr char verificationKeyFile[] = "server.pub";
constexpr char agreementKeyFile[] = "client.key";
// The engine's files: its private signing key and the client's public key.
constexpr char signingKeyFile[] = "server.key";
constexpr char clientPublicKeyFile[] = "client.pub";

// $XDG_CONFIG_HOME/enginectl, or ~/.config/enginectl.
QString keyFolder();

// The folder of the engine of this name under keyFolder(); empty for a name
// that is no plain file name, which then has no folder of its own.
QString engineKeyFolder(const QString &engineName);
// The folder that holds the engines' own folders.
QString engineFoldersParent();

} // namespace protocol

#endif
