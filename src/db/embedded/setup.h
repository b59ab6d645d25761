#pragma once
// Creating an embedded database is the database tool's job (and the test
// fixtures'): the workstation itself never creates one.
#include <QString>

namespace korva::db {

// Creates the folder's files from the schema scripts. Fails when the folder
// already holds a database.
void createEmbeddedDatabase(const QString &folder);

// Database users and the role, with their passwords stored hashed.
void setDatabaseUser(const QString &folder, const QString &user, const QString &password);
void setDatabaseRole(const QString &folder, const QString &role, const QString &password);

// A random 29-character role password of upper-case letters and digits.
QString newRolePassword();

} // namespace korva::db
