// Frames as the command line shows them: hex lines, and decoded fields.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <utility>
#include <variant>

#include "protocol/frame_decoder.h"

namespace ledcfg::cli {

// "81 C0 43 32 33 1A 58": upper-case two-digit bytes, single spaces.
QString HexLine(const QByteArray& bytes);

// Hex digits with any white space between bytes, or what is wrong with them.
std::variant<QByteArray, QString> ParseHex(const QString& text);

// A text as messages quote it: in double quotes, control characters escaped,
// and at most 80 characters of it.
QString QuoteInput(const QString& text);

// What `ledcfg-cli ports` prints: "COMn  device  description" for each of
// the list's eight numbers that has a device, port 1 first.
QString PortsText(const QStringList& numbered, const QHash<QString, QString>& descriptions);

// The warning for text characters that went out as '?'.
QString UnmappableWarning(int count);

// The frame's fields in the order they stand in it, as (name, value).
QList<std::pair<QString, QString>> DescribeFrame(const DecodedFrame& frame);

// The same on one line: "C address=1 channel=23 check=58 ok".
QString DescribeFrameOnOneLine(const DecodedFrame& frame);

// A frame as one JSON object, for other tools. Its keys are stable: "kind"
// ("frame"), "command" (the letter), "name" (the command word), "address",
// "fields" (name to value, in the words above), "text" and "ambiguous" (text
// frames only), "check" ("ok", "wrong", or null without a check byte), "hex".
QJsonObject FrameJson(const DecodedFrame& frame, const QByteArray& bytes);

}  // namespace ledcfg::cli
