// SPDX-License-Identifier: MIT
// Frames for a test, built as the window and the command line build them:
// changes to the window's start-up values, as "target=1;channel=23".
#pragma once

#include <QHash>
#include <QRandomGenerator>
#include <QString>
#include <QTest>
#include <span>

#include "protocol/commands.h"

namespace ledcfg::testing {

// "target=1;channel=23" over the window's start-up values; the volume,
// which has none, is 0 as the window's hidden list shows.
inline CommandFields With(const char* changes) {
  static const QHash<QString, Field> kKeys = {
      {"target", Field::kTargetAddress}, {"new", Field::kNewAddress},
      {"rows", Field::kRowCount},        {"chars", Field::kCharsPerRow},
      {"data", Field::kDataDirection},   {"oe", Field::kOeDirection},
      {"matrix", Field::kMatrixSize},    {"effect", Field::kMoveEffect},
      {"speed", Field::kMoveSpeed},      {"blink", Field::kBlinkCount},
      {"align", Field::kAlignment},      {"channel", Field::kChannel},
      {"volume", Field::kVolume},        {"window", Field::kWindowNameText},
      {"initial", Field::kInitialText},  {"test", Field::kTestText},
  };
  CommandFields f = StartUpFields();
  f[Field::kVolume] = "0";
  const QString all = QString::fromUtf8(changes);
  for (const QString& change : all.split(';', Qt::SkipEmptyParts)) {
    const QString key = change.section('=', 0, 0);
    if (!kKeys.contains(key)) qFatal("unknown field %s", qPrintable(key));
    f[kKeys.value(key)] = change.section('=', 1);
  }
  return f;
}

// The frame of `command` from these fields; the test stops without one.
inline QByteArray FrameOf(Command command, const CommandFields& fields) {
  const CommandResult result = BuildCommand(command, fields);
  if (!std::holds_alternative<BuiltCommand>(result)) qFatal("no frame for that command");
  return std::get<BuiltCommand>(result).frame;
}

// The frame of `command` with the changes given.
inline QByteArray FrameOf(Command command, const char* changes = "") {
  return FrameOf(command, With(changes));
}

// Any command of the table with valid values for every field it reads, the
// texts from `texts`.
struct RandomCommand {
  Command command;
  CommandFields fields;
  QByteArray frame;
};
inline RandomCommand RandomCommandOf(QRandomGenerator& random,
                                     std::span<const char16_t* const> texts) {
  const std::span<const CommandSpec> commands = Commands();
  const CommandSpec& entry = commands[random.bounded(int(commands.size()))];
  CommandFields fields = StartUpFields();
  for (Field field : entry.fields) {
    const FieldSpec& f = SpecOf(field);
    switch (f.kind) {
      case FieldKind::kNumber:
        fields[field] = QString::number(random.bounded(f.lo, f.hi + 1));
        break;
      case FieldKind::kWord:
        fields[field] = QString::fromUtf16(f.words[random.bounded(int(f.words.size()))].text);
        break;
      case FieldKind::kText:
        fields[field] = QString::fromUtf16(texts[random.bounded(int(texts.size()))]);
        break;
    }
  }
  return {entry.command, fields, FrameOf(entry.command, fields)};
}

}  // namespace ledcfg::testing
