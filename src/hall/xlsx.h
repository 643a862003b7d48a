// SPDX-License-Identifier: MIT
// A hall kept as an Excel workbook (.xlsx, Office Open XML, as Excel, WPS
// and LibreOffice save it): its worksheet's cells read as a sheet's rows,
// and rows written as a workbook whose every cell is typed as text, so
// that no spreadsheet takes a text for a number, a date or a formula.
//
// A workbook is a zip of XML parts. What a stranger's file can make the
// reader do is bounded: no part is unpacked beyond kLongestPart, no
// document type definition (and so no entity) is taken, and a cell the
// program cannot take as it shows (a date, a fraction, an error, a formula
// with no value kept) is refused naming it as the spreadsheet does, B7.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <variant>

namespace ledcfg {

// The names send --file takes for a workbook, in any case.
inline constexpr QLatin1StringView kXlsx(".xlsx");
bool IsWorkbookName(const QString& path);
// Whether the bytes begin as a zip does.
bool LooksLikeZip(QByteArrayView start);

// No part of a hall's workbook comes near this unpacked.
inline constexpr qint64 kLongestPartMiB = 4;
inline constexpr qint64 kLongestPart = kLongestPartMiB << 20;

struct WorkbookRow {
  int number;         // as the spreadsheet numbers it, from 1
  QStringList cells;  // from column A; an empty cell is an empty string
};

// The rows of the worksheet named `sheet_name`, or of the first when it is
// empty; or what keeps them from being read, with the cell where it is one.
std::variant<QList<WorkbookRow>, QString> ReadWorkbook(const QByteArray& file,
                                                       const QString& sheet_name = {});

// A workbook of one worksheet holding `rows`, every cell a text.
QByteArray WriteWorkbook(const QList<QStringList>& rows);

}  // namespace ledcfg
