// SPDX-License-Identifier: MIT
#include "cli/programs.h"

#include <QString>

namespace ledcfg::cli {
namespace {

using V = Values;

// The shells that have a completion script. kCompletionUsage and the completion program's text
// spell out "bash" on their own, so a second shell added here has to be added there too.
constexpr const char* kShells[] = {"bash"};
// Serves twice: as the choices of --encoding in kSendOptions and as what Encodings() hands out, so
// the two cannot drift apart. The help text of --encoding names the same four by hand and does not
// follow a change made here.
constexpr const char* kEncodings[] = {"utf-8", "gb18030", "utf-16le", "utf-16be"};
// Options of send that mean something only beside --file, named without their dashes. Each must be
// spelled as in its kSendOptions row, since no code here ties the two together: after a rename
// there, the old word would stay in this list. port, yes and reply-wait are left out because the
// first form in kSendUsage takes them with a single command as well.
constexpr const char* kFileOnly[] = {"encoding", "keep-going", "gap",
                                     "sheet",    "command",    "sheet-name"};

// One element is one form of the call, written without the program's own name in front. Square
// brackets mark what may be left out, capitals what the user fills in.
constexpr const char* kFrameUsage[] = {"frame COMMAND [fields]"};
// Four forms: a single command, a plain command file, a CSV sheet and a workbook. The parentheses
// in the last two hold adjacent literals that the compiler joins into one string; a comma between
// the pieces would split one form into two elements. Only the workbook's form has --sheet-name,
// and it has no --encoding.
constexpr const char* kSendUsage[] = {
    "send --port P [--yes] [--reply-wait MS] COMMAND [fields]",
    "send --port P [--yes] [--keep-going] [--encoding E] [--gap MS] [--reply-wait MS] --file F",
    ("send --port P [--yes] [--keep-going] [--encoding E] [--gap MS] [--reply-wait MS] "
     "[--sheet] [--command WORD] --file SHEET.csv"),
    ("send --port P [--yes] [--keep-going] [--gap MS] [--reply-wait MS] [--sheet-name NAME] "
     "[--command WORD] --file SHEET.xlsx"),
};
constexpr const char* kCheckUsage[] = {"check --port P [--reply-wait MS] [--json]"};
// HEX may be left out because decode then reads standard input.
constexpr const char* kDecodeUsage[] = {"decode [--json | --csv | --xlsx F] [HEX...]"};
constexpr const char* kPortsUsage[] = {"ports [--json]"};
constexpr const char* kSimulateUsage[] = {"simulate [--channel N] [--link PATH]"};
// --raw, --json and --csv are shown as alternatives, and Monitor counts on the last two not being
// joined: with csv set its Write() adds no line end, so JSON objects would run together on one
// line.
constexpr const char* kMonitorUsage[] = {
    "monitor --port P [--raw | --json | --csv] [--log FILE] [--follow]"};
constexpr const char* kCompletionUsage[] = {"completion bash"};

// Shared by the --port rows of send, check and monitor, so that the three describe a port in the
// same words. The line break is set by hand, as in the other help texts.
constexpr const char* kPortHelp =
    "COM1..COM8 (numbered as the window numbers them), a device, or a\n"
    "serial device server: rfc2217://HOST:PORT or tcp://HOST:PORT";

// clang-format off
constexpr OptionSpec kSendOptions[] = {
  {"port", "P", kPortHelp, V::kPort},
  {"yes", nullptr, "confirm 'channel', 'volume' and 'basic' to address 0 (every\n"
                   "device); in a file, --yes on a line confirms that line", V::kNone},
  {"file", "F", "one command a line, in the words below. '#' after white space\n"
                "starts a comment; \"double quotes\" know \\\" \\\\ \\t \\r \\n,\n"
                "'single quotes' take a text as it is. Every line is checked\n"
                "before anything is sent; the first command that fails ends it.\n"
                "'-' reads standard input; at most {batch} MiB. A file ending\n"
                "in .csv, .tsv or .xlsx is a sheet (see below).", V::kFile},
  {"sheet", nullptr, "read F as a sheet whatever its name (and '-' as one)", V::kNone},
  {"sheet-name", "NAME", "the worksheet of a workbook (.xlsx) to read, its first\n"
                         "unless given", V::kText},
  {"command", "WORD", "the command of every row of a sheet without a command column",
   V::kCommand},
  {"encoding", "E", "the file's encoding, utf-8, gb18030 (gbk), utf-16le or utf-16be;\n"
                    "found by itself otherwise (UTF-8 with or without BOM, UTF-16\n"
                    "with BOM, else GB18030; a file both read alike is refused)",
   V::kChoice, kEncodings},
  {"keep-going", nullptr, "send the rest of the file after a command that failed", V::kNone},
  {"gap", "MS", "the pause between two frames of a file, {gap} ms unless given: a\n"
                "device takes its frame in before the next one comes (0: none)", V::kNumber},
  {"reply-wait", "MS", "how long the master module is given to answer, {reply} ms\n"
                       "unless given, 1 to {longest} (a slow radio link may need more)",
   V::kNumber},
};

// In each row of these option tables a nullptr in second place goes with V::kNone: a switch that
// takes no value. --reply-wait has a row of its own here, apart from the one in kSendOptions,
// because its meaning differs: for send it is how long to wait, for check it marks which answer
// counts as late while the listening goes on. By the text, 3000 makes check listen for 6000 ms, or
// for {answer} ms if that is longer.
constexpr OptionSpec kCheckOptions[] = {
  {"port", "P", kPortHelp, V::kPort},
  {"reply-wait", "MS", "the window's wait for the answer, {reply} ms unless given, 1 to\n"
                       "{longest}: an answer after it is late; check listens twice as\n"
                       "long, at least {answer} ms, and a second after the last answer", V::kNumber},
  {"json", nullptr, "one JSON object instead, also when the port does not open:\n"
                    "verdict, channel, answer_ms, hex (and problem where there is one)", V::kNone},
};

// --xlsx is the one form here that takes a value, since a workbook goes to a named file while the
// other two replace the lines printed. The sheet has to stay one that send --file can read, as the
// help texts of both programs say so.
constexpr OptionSpec kDecodeOptions[] = {
  {"json", nullptr, "one JSON object a frame instead, as monitor --json prints them", V::kNone},
  {"csv", nullptr, "a sheet instead (UTF-8, CR LF), one row a frame, which send --file\n"
                   "takes again; what is no frame is a '#' comment row", V::kNone},
  {"xlsx", "F", "the same sheet written to F as a workbook (.xlsx), every cell a\n"
                "text, so that a spreadsheet keeps each as it is", V::kFile},
};

constexpr OptionSpec kPortsOptions[] = {
  {"json", nullptr, "one JSON object a port instead (keys in the manual)", V::kNone},
};

// The range 0-99 stands only in the help text; the row itself carries no bounds beyond V::kNumber.
// A change of range therefore means changing this text as well as the check of the value.
constexpr OptionSpec kSimulateOptions[] = {
  {"channel", "N", "the master module's channel at the start (0-99, default {simulated})",
   V::kNumber},
  {"link", "PATH", "also make PATH a symbolic link to the device", V::kFile},
};

// These correspond to the fields of MonitorOptions. --follow does not wait for everything:
// Monitor::AwaitAtStart() turns down a local port that is there but refuses to open, and the start
// then fails at once, whereas a network address that refuses is waited for.
constexpr OptionSpec kMonitorOptions[] = {
  {"port", "P", kPortHelp, V::kPort},
  {"raw", nullptr, "each frame's hex too", V::kNone},
  {"json", nullptr, "one JSON object a line instead (keys in the manual)", V::kNone},
  {"csv", nullptr, "a sheet instead, as decode --csv writes it; the summary goes to\n"
                   "standard error", V::kNone},
  {"log", "FILE", "also append the lines to FILE", V::kFile},
  {"follow", nullptr, "when the port is lost (the adapter pulled out), wait for it\n"
                      "to come back and go on listening; one not there yet, or a\n"
                      "device server that is down or refuses, is waited for too", V::kNone},
};

// One row a program: its id, name, one-line summary, usage forms, description, options, kind of
// operands and, where there is more to say, a closing text. Rows without that text leave the last
// member at its default, and {} stands for no options. The row order is the order in which
// Programs() yields them. Words in braces, such as {reply}, are still unfilled here, but other
// numbers are written out: the 64 bytes of a noise line do not follow kNoisePiece, and the exit
// codes must be kept in step with what the programs return.
constexpr ProgramSpec kPrograms[] = {
  {Program::kFrame, "frame", "print the frame of a command", kFrameUsage,
   "Prints the command's frame as hex bytes, and nothing else.\n"
   "A field that fails its check is reported on standard error (exit 2).",
   {}, Operands::kCommand},
  {Program::kSend, "send", "send a command, or a file of them, to a port", kSendUsage,
   "Sends at {line} and prints each frame once it has left the port.",
   kSendOptions, Operands::kCommand,
   "master-read and master-write wait {reply} ms (or --reply-wait), then print the\n"
   "channel the module reports.\n"
   "\n"
   "A sheet, as a spreadsheet exports it (CSV or Unicode text): its first row names\n"
   "the columns with the option words below (command, address, text, speed, ...,\n"
   "and yes), every other row is one command. The separator is the TAB, ';' or ','\n"
   "of the header row (TAB for .tsv); cells in double quotes hold separators, line\n"
   "breaks and doubled quotes. An empty cell takes the field's start-up value, as\n"
   "an option left out does: a text cell too, since a spreadsheet cannot tell an\n"
   "empty text from none. A master module row's address is empty or 255. 'yes' in\n"
   "a yes column confirms that row. Empty rows and rows whose command cell begins\n"
   "with '#' are passed over, and so are columns headed 备注, note, notes or #...\n"
   "A bad row is named with its row and column as the spreadsheet shows them (the\n"
   "header is row 1). decode --csv and monitor --csv write sheets that send takes\n"
   "again.\n"
   "\n"
   "On a terminal a file's progress is shown on one line of standard error.\n"
   "\n"
   "Through a device server, a frame printed is one the server confirmed: over\n"
   "rfc2217:// it answered a question asked after the frame, so it has read it.\n"
   "Over tcp:// the server confirms nothing: a frame printed is one the network\n"
   "delivered to it, and the program waits {settle} ms after the last one for a\n"
   "refusal or a close before it ends with 0.\n"
   "Exit 1 when the port or the module fails, 2 for a bad command or field."},
  {Program::kCheck, "check", "tell what is wrong with the line", kCheckUsage,
   "Listens on P for traffic already on the bus, sends one master read whose\n"
   "channel no module reports (so that an echo cannot pass for an answer), waits\n"
   "up to {answer} ms, and says what the line did: ok, no-answer, echo,\n"
   "echo-and-answer, garbled or late, with what to look at next.",
   kCheckOptions, Operands::kNone,
   "Exit 0 for ok and echo-and-answer; 1 for every other verdict or a port that\n"
   "does not open."},
  {Program::kDecode, "decode", "say what frames hold", kDecodeUsage,
   "Reads frames as hex bytes from the arguments, or from standard input as it\n"
   "comes, and prints each one's command, address, fields, text and check byte.\n"
   "A blank line ends a frame, as a silence on the line does. Bytes that make no\n"
   "frame, frames cut short and malformed frames are shown too, and every frame\n"
   "after them is still read.",
   kDecodeOptions, Operands::kHex,
   "Exit 0 when every frame is valid; 1 when bytes made no frame or a frame is\n"
   "malformed, cut short or has a wrong check byte; 2 when the input is not hex\n"
   "bytes."},
  {Program::kPorts, "ports", "list the serial ports and their adapters", kPortsUsage,
   "Lists the serial ports of this system, port 1 first: its number, its device,\n"
   "and what the system knows of the adapter (description, maker, USB\n"
   "vendor:product id, serial number, driver). No port is opened to find out.\n"
   "A serial device server on the network is not listed: give its address,\n"
   "rfc2217://HOST:PORT or tcp://HOST:PORT, as the port.",
   kPortsOptions, Operands::kNone},
  {Program::kSimulate, "simulate", "a simulated bus on a pseudo-terminal", kSimulateUsage,
   "Opens a pseudo-terminal that stands for the bus, prints its device first, then\n"
   "every frame it receives, decoded, one per line. As the master module it answers\n"
   "'R' with its channel, and takes the channel of 'E'. Ends on Ctrl-C, SIGTERM or\n"
   "SIGHUP. Windows has no pseudo-terminals: there a virtual null-modem pair\n"
   "(such as com0com) with a terminal on its far end stands for the bus.",
   kSimulateOptions, Operands::kNone},
  {Program::kMonitor, "monitor", "watch the frames on a live bus", kMonitorUsage,
   "Listens on P at {line} and never writes to it: prints each frame on the\n"
   "line as it completes (local time, command, address, fields, text, check byte),\n"
   "bytes that make no frame as noise lines of at most 64 bytes, and frames cut\n"
   "short. A silence of more than {silence} ms ends a frame. Ctrl-C ends it with a summary.",
   kMonitorOptions, Operands::kNone,
   "Exit 0 when ended by Ctrl-C, SIGTERM or SIGHUP; 1 when the port does not open\n"
   "or is lost (without --follow), or the log cannot be written; 2 when the log is\n"
   "a link, a folder, a device, a FIFO without a reader or another user's file."},
  {Program::kCompletion, "completion", "write a bash completion script", kCompletionUsage,
   "Writes the bash completion of ledcfg-cli to standard output; the Debian package\n"
   "installs it. By hand, in ~/.local/share/bash-completion/completions:\n"
   "  ledcfg-cli completion bash > ledcfg-cli",
   {}, Operands::kShell},
};
// clang-format on

}  // namespace

// A view of the table, not a copy. The table is a constant with static storage, so the view and
// pointers into it stay valid for the whole run.
std::span<const ProgramSpec> Programs() { return kPrograms; }

// Finds the row by id in a linear search, and the reference returned points into kPrograms.
// Precondition: the id has a row. Whoever adds an enumerator to Program must add its row as well.
const ProgramSpec& SpecOf(Program program) {
  for (const ProgramSpec& entry : kPrograms) {
    if (entry.program == program) return entry;
  }
  // Reached only by an id without a row. It gives the caller no error to handle: in a release
  // build, running into it is undefined behaviour.
  Q_UNREACHABLE();
}

// Looks up a word by exact comparison, case included: "send" passes over the row of frame and
// stops at the second row, while "Send" or an empty name matches none. Unlike SpecOf(), it expects
// names it does not know.
const ProgramSpec* ProgramNamed(QStringView name) {
  // The loop runs over a temporary span, but the elements belong to kPrograms, so the address
  // returned outlives the loop.
  for (const ProgramSpec& entry : Programs()) {
    if (name == QLatin1String(entry.name)) return &entry;
  }
  // No such program; the caller must test for this before using the result.
  return nullptr;
}

std::span<const char* const> Shells() { return kShells; }
std::span<const char* const> Encodings() { return kEncodings; }
// The names come without leading dashes, so a caller compares them with bare option names.
std::span<const char* const> FileOnlyOptions() { return kFileOnly; }

}  // namespace ledcfg::cli
