#pragma once
// Folders of the installation's data: for the owner and the installation's group only.
#include <QString>

namespace pcp::db {

// Makes a folder and its missing parents with that mode; a folder made inside a set-group-id
// folder keeps that bit, so its files take the same group.
void makePrivateFolder(const QString& path);
// Makes the file empty (0660, whatever the umask) with its folder when it is not there; one that
// is stays untouched.
void createPrivateFile(const QString& file);

} // namespace pcp::db
