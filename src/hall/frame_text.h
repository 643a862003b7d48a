// SPDX-License-Identifier: MIT
// Frames as the command line shows them: hex lines, and decoded fields.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <utility>

#include "protocol/frame_decoder.h"

namespace ledcfg {

// "81 C0 43 32 33 1A 58": upper-case two-digit bytes, single spaces.
QString HexLine(QByteArrayView bytes);

// A text as messages quote it: in double quotes, control characters escaped,
// and at most 80 characters of it.
QString QuoteInput(const QString& text);

// The warning for text characters that went out as '?'.
QString UnmappableWarning(int count);

// The frame's fields in the order they stand in it, as (name, value): the
// command, the address, each field under its option's name in the window's
// words, a text's byte count and notes, and the check byte.
QList<std::pair<QString, QString>> DescribeFrame(const DecodedFrame& frame);

// The same on one line: "C address=1 channel=23 check=58 ok".
QString DescribeFrameOnOneLine(const DecodedFrame& frame);

// A frame as one JSON object, for other tools. Its keys are stable: "kind"
// ("frame"), "command" (the letter), "name" (the command word), "address",
// "fields" (name to value, in the words above), "text" and "ambiguous" (text
// frames only), "check" ("ok", "wrong", or null without a check byte),
// "expected_check" (where it is wrong), "hex".
QJsonObject FrameJson(const DecodedFrame& frame, QByteArrayView bytes);

}  // namespace ledcfg
