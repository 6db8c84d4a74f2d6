#pragma once
// Folders of the installation's data: for the owner and the installation's group only.
#include <QString>

namespace pcp::db {

// Makes a folder and its missing parents with that mode; a folder made inside a set-group-id
// folder keeps that bit, so its files take the same group.
void makePrivateFolder(const QString& path);

} // namespace pcp::db
