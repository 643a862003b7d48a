// SPDX-License-Identifier: MIT
// Every text the operator is shown in the window's boxes and captions, and
// in the command line's messages that speak the window's words: one table,
// so that they can be read side by side and checked in one place.
#pragma once

#include <QString>

namespace ledcfg {

enum class Message {
  kNone,
  kErrorTitle,        // the title of every error box
  kOpenFailed,        // the port is in use or does not exist
  kNoPermission,      // the port is there, but this user may not open it
  kPortNotOpen,       // a command was given with no port open
  kPortLost,          // the open port stopped working
  kPortLostFollowed,  // the same, and its adapter is waited for
  kNoReply,           // the master module did not answer
  kBadReply,          // its answer holds no channel
  kTextTooLong,       // a text that does not fit a frame
  kControlCharacter,  // a text holding a mark of the frame or the display
  kCodePageMissing,   // this build cannot convert to code page 936
  kChannelQuestion,   // before 'C' to every device, and its title
  kChannelQuestionTitle,
  kVolumeQuestion,  // before 'L'
  kVolumeQuestionTitle,
  kAddressQuestion,  // before 'A'
  kAddressQuestionTitle,
  kWindowNameReport,  // a text button after its frame went out: before the
  kInitialReport,     // address and before the byte count, as "%1…%2"
  kDisplayReport,
  kFieldRange,        // "%1必须是%2到%3之间的整数！": label, lo, hi
  kOtherChannel,      // the module took %1, not %2
  kChannelNotListed,  // the module answered %1, which the channel list does not hold
  kUnmappable,        // %1 characters went out as '?'
  kSending,           // a long frame going out: %1 of %2 bytes, %3 s left
  // A device server, in the window's boxes: it cannot be used, or the
  // connection to it was lost, and why, in the operator's words.
  kServerUnusable,
  kServerLost,
  kServerNameNotFound,
  kServerRefused,
  kServerNoAnswer,
  kServerClosed,
  kServerSaid,  // %1: what it said
  kServerSettings,
  kServerProtocol,  // it answered a question it was not asked
  kServerHeld,      // another client has its port
  // A device server that the command line could not use: the reason follows.
  kServerCannotUse,
  // A hall's file from the window.
  kFileMenu,    // the window's menu of files
  kHallOpen,    // its entries: a hall's file opened,
  kHallRecent,  // one opened before,
  kHallRecentNone,
  kHallQuit,       // and the program ended
  kHallOpenTitle,  // the file dialog's title, and its filter
  kHallFilter,
  kHallTitle,  // the hall's window: %1 its file
  kHallSend,   // its buttons
  kHallStop,
  kHallReload,
  kHallSave,
  kHallSaveFilter,
  kHallColumns,   // the table's columns, between |
  kHallInfo,      // the file's encoding, its commands and their time
  kHallProblems,  // bad rows keep the hall from being sent
  kHallNoCommand,
  kHallUnreadable,  // a file that is no hall: why
  kHallProgress,    // while it is sent: the row, the commands, the time left
  kHallBroadcast,   // asked once before a hall with frames to every device
  kHallOnTheLine,   // a row's state
  kHallSent,
  kHallAnswer,
  kHallNotSent,
  kHallNotWhole,  // a frame the line stopped taking
  kHallEcho,      // an answer that is the frame sent
  kHallSummary,   // at the end
  kHallStopped,
  kHallFailed,         // where it failed, and why
  kHallCloseQuestion,  // closing while it is sent
  kHallSaveFailed,
  kHallRecordName,   // the record's name offered: %1 the hall's, without its extension
  kServerMenu,       // the window's menu: COM1 standing for a device server,
  kServerMenuTitle,  // its box's title, its question,
  kServerAsk,
  kServerAddressBad,  // and an address that is none: why
  kPortStandsFor,     // the port list's tip: the entry and the device it stands for
  kEchoOnly,          // a master read whose answer is the frame sent: %1 its channel
  // Not a message: how many there are. One added above it needs its text
  // in the message table, or the program does not compile.
  kCount,
};

QString Text(Message message);

// The message with its %1, %2 and %3 filled in.
QString Text(Message message, const QString& a, const QString& b = {}, const QString& c = {});

}  // namespace ledcfg
