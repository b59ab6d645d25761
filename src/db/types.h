#pragma once
// Field types and value helpers of the data layer.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace korva::db {

// How a column or a parameter is typed. Integer covers the 8/16/32-bit
// integer kinds (NUMBER with scale 0 and precision up to 8); wider integer
// numbers are exact decimals and read as Decimal; fractional numbers as Float.
enum class FieldType { Unknown, String, Integer, Decimal, Float, DateTime, Boolean, Blob };

QString fieldTypeName(FieldType t);
bool isNumericType(FieldType t);

// Oracle's NUMBER(p,s) / VARCHAR2 / DATE ... to a field type.
FieldType fieldTypeFromDeclared(const QString &declared);

// Dates exchanged with the database are days since 30/12/1899, time as fraction.
double toDelphiDate(const QDateTime &dt);
double toDelphiDate(const QDate &d);
QDateTime fromDelphiDate(double days);

// A text from outside (a path, a server name) as a message shows it: cut
// after `maximo` characters, so that a huge value cannot flood the screen.
QString resumoParaMensagem(const QString &texto, int maximo = 120);

// Reads a value as a date-time whether it is a QDateTime, a QDate or a day count.
QDateTime asDateTime(const QVariant &v);
// Date part only.
QDate asDate(const QVariant &v);

bool isNull(const QVariant &v);

// Text form of a value as the data layer shows it: numbers without thousands
// separators and with the regional decimal separator, dates as dd/mm/yyyy and
// hh:nn:ss, null as empty.
QString displayText(const QVariant &v, FieldType t);

// Number in its shortest decimal form (12 and not 12.0).
QString shortNumber(double v);

} // namespace korva::db
