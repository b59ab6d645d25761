#pragma once
// Where Qt 5.15 (the Qt of 32-bit Windows) and Qt 6 differ, so that the rest
// of the code reads the same on both. Keep it small.
#include <QLocale>
#include <QtGlobal>

namespace korva::compat {

// The metatype id of a QSqlField (QSqlField::type() is gone in Qt 6).
template <class Campo>
int tipoDoCampo(const Campo &campo)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return campo.metaType().id();
#else
    return int(campo.type());
#endif
}

// The decimal separator of a locale (a QString in Qt 6, a QChar before).
inline QChar separadorDecimal(const QLocale &local)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QString s = local.decimalPoint();
    return s.isEmpty() ? QChar(u'.') : s.at(0);
#else
    return local.decimalPoint();
#endif
}

} // namespace korva::compat

// Qt Test before 6.3 names the exception check differently (tests only;
// the macro expands where it is used, after <QTest>).
#if QT_VERSION < QT_VERSION_CHECK(6, 3, 0) && !defined(QVERIFY_THROWS_EXCEPTION)
#define QVERIFY_THROWS_EXCEPTION(tipo, ...) QVERIFY_EXCEPTION_THROWN((__VA_ARGS__), tipo)
#endif
