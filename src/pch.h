// Precompiled header of the widget-free libraries and the tests: the Qt
// classes most units use. Units still include what they use.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
