// SPDX-License-Identifier: MIT
#include "cli/simulator.h"

#include <QFile>
#include <QFileInfo>

#include "hall/frame_text.h"
#include "protocol/envelope.h"
#include "protocol/frame_decoder.h"

namespace ledcfg::cli {

Simulator::Simulator(int channel, Output& out, QTextStream& err)
    : channel_(channel),
      out_(out),
      err_(err),
      stream_([this](const QList<FrameStream::Piece>& pieces) { Report(pieces); },
              [this] { return ReadAll(); }) {}

Simulator::~Simulator() {
  RemoveOwnLink();
  Close();
}

void Simulator::OnReadable() { stream_.Feed(ReadAll()); }

void Simulator::Report(const QList<FrameStream::Piece>& pieces) {
  for (const FrameStream::Piece& piece : pieces) {
    switch (piece.kind) {
      case FrameStream::Piece::Kind::kFrame:
        Take(piece.bytes);
        break;
      case FrameStream::Piece::Kind::kNoise:
        out_.Line(QStringLiteral("noise ") + HexLine(piece.bytes));
        break;
      case FrameStream::Piece::Kind::kIncomplete:
        out_.Line(QStringLiteral("incomplete ") + HexLine(piece.bytes));
        break;
      case FrameStream::Piece::Kind::kTooLong:
        out_.Line(QStringLiteral("too long, passed over ") + HexLine(piece.bytes));
        break;
    }
  }
}

void Simulator::Take(const QByteArray& frame) {
  const DecodeOutcome decoded = DecodeFrame(frame);
  if (!decoded.frame) {
    out_.Line(QStringLiteral("bad frame (%1) %2").arg(decoded.problem, HexLine(frame)));
    return;
  }
  const Command command = decoded.frame->command;
  if (!SpecOf(command).awaits_reply) {
    out_.Line(DescribeFrameOnOneLine(*decoded.frame));
    return;
  }
  // A write whose check byte is wrong changes nothing, as on the module.
  if (command == Command::kMasterWrite && decoded.frame->check_ok) {
    channel_ = decoded.frame->Number(Field::kChannel).value_or(channel_);
  }
  // Answered before anything is printed: the sender's window is short, and
  // a slow reader of the lines must not make the answer late.
  const QByteArray reply = AddressPair(kMasterAddress) + 'R' + TwoDigitField(channel_) + kEndMark;
  Answer(reply);
  out_.Line(DescribeFrameOnOneLine(*decoded.frame));
  out_.Line(QStringLiteral("  answered ") + HexLine(reply));
}

}  // namespace ledcfg::cli
