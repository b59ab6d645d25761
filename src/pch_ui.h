// Precompiled header of the libraries with widgets.
#pragma once
#include "pch.h"
#ifdef __cplusplus
#include <QWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#endif
