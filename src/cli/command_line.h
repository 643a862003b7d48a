// SPDX-License-Identifier: MIT
// The program's arguments as the system gives them, and where its messages
// go, one file per system.
#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>
#include <variant>

namespace ledcfg::cli {

// The arguments after the program's name, or what is wrong with one: text
// that is not valid in the system's encoding would go out as '?' or garbled.
std::variant<QStringList, QString> CommandLineArguments(int argc, char** argv);

// Standard output and error, to write UTF-8 text to: on a Windows console
// it goes out in the console's own characters (its code page is seldom
// UTF-8, and a Chinese Windows' is 936); redirected, as UTF-8.
std::unique_ptr<QIODevice> StandardOutput();
std::unique_ptr<QIODevice> StandardError();

bool StandardErrorIsTerminal();
bool StandardOutputIsTerminal();

// How many columns the terminal of standard error has; 0 where it does not
// say.
int StandardErrorColumns();
// What takes a terminal's cursor back to the start of its line and clears
// the line, `columns` wide: an escape where terminals know it; on a
// Windows console, which may not, spaces.
QString LineClearing(int columns);

// Standard output takes the bytes as they are written: Windows would turn
// every LF of a redirected one into CR LF, and a sheet's CR LF into CR CR LF.
void WriteStandardOutputAsIs();

// A reader of standard output that went away (a pipe into head) is a write
// that fails, said and counted like a full disk, not a signal that ends the
// program in the middle of its work.
void TakeBrokenPipesAsErrors();

}  // namespace ledcfg::cli
