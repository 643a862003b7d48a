// The program's arguments as the system gives them, and where its messages
// go, one file per system.
#pragma once

#include <QStringList>
#include <variant>

namespace ledcfg::cli {

// The arguments after the program's name, or what is wrong with one: text
// that is not valid in the system's encoding would go out as '?' or garbled.
std::variant<QStringList, QString> CommandLineArguments(int argc, char** argv);

bool StandardErrorIsTerminal();

}  // namespace ledcfg::cli
