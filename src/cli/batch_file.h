// A hall's batch file: one command a line, as people write them in any
// editor. The file's encoding is found (or given), lines end at LF, CR LF or
// a CR of its own, and each line is split into words by one quoting rule:
//   - white space separates words; '#' outside quotes, at the start of a
//     line or after white space, starts a comment;
//   - "double quotes" keep white space and '#' and know the escapes \", \\,
//     \t, \r and \n, so a text can carry a line break; no other escape;
//   - 'single quotes' take everything up to the next single quote as it is;
//   - quoted and unquoted parts next to each other make one word.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <variant>

namespace ledcfg::cli {

enum class BatchEncoding {
  kFound,  // UTF-8 with or without BOM, UTF-16 with BOM, else GB18030
  kUtf8,
  kGb18030,
};

struct BatchLine {
  int number;  // from 1
  QString text;
};

struct BatchError {
  int line;
  QString message;
};

// The file's lines, or the first line that cannot be read in its encoding.
std::variant<QList<BatchLine>, BatchError> DecodeBatch(const QByteArray& bytes,
                                                       BatchEncoding encoding);

// A line's words, or what is wrong with its quoting.
std::variant<QStringList, QString> SplitWords(const QString& line);

}  // namespace ledcfg::cli
