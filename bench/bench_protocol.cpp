// SPDX-License-Identifier: MIT
// The protocol's cost: every command's frame from the window's start-up
// values, text frames by payload size, the field checks, the reply check and
// reading frames back.
#include <benchmark/benchmark.h>

#include "protocol/commands.h"
#include "protocol/frame_decoder.h"
#include "protocol/master_reply.h"

using namespace ledcfg;

namespace {

// One benchmark a command of the table, named after its word.
const bool kEveryCommand = [] {
  for (const CommandSpec& entry : Commands()) {
    benchmark::RegisterBenchmark((std::string("BM_Build/") + entry.word).c_str(),
                                 [&entry](benchmark::State& state) {
                                   CommandFields fields = StartUpFields();
                                   fields[Field::kVolume] = QStringLiteral("11");
                                   for (auto _ : state) {
                                     benchmark::DoNotOptimize(BuildCommand(entry.command, fields));
                                   }
                                 });
  }
  return true;
}();

// A text of `payload` bytes: Chinese characters (4 payload bytes each) with
// ASCII to make up the rest, as an operator's window names are.
QString TextOfPayload(int payload) {
  QString text;
  const QString chinese = QStringLiteral("行政服务中心欢迎光临");
  for (int i = 0; payload >= 4; ++i, payload -= 4) text += chinese[i % chinese.size()];
  text += QString(payload, QLatin1Char('x'));
  return text;
}

void BM_WindowNameFrame(benchmark::State& state) {
  CommandFields fields = StartUpFields();
  fields[Field::kWindowNameText] = TextOfPayload(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(BuildCommand(Command::kWindowName, fields));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WindowNameFrame)->Arg(10)->Arg(1000)->Arg(32765);

void BM_DisplayUpdateFrameAscii(benchmark::State& state) {
  CommandFields fields = StartUpFields();
  fields[Field::kTestText] = QString(int(state.range(0)), QLatin1Char('a'));
  for (auto _ : state) benchmark::DoNotOptimize(BuildCommand(Command::kDisplayUpdate, fields));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DisplayUpdateFrameAscii)->Arg(10)->Arg(1000)->Arg(32765);

void BM_FieldCheck(benchmark::State& state) {
  const QString texts[] = {QStringLiteral("255"), QStringLiteral(" 23 "), QStringLiteral("abc"),
                           QStringLiteral("２５５")};
  for (auto _ : state) {
    for (const QString& text : texts) {
      benchmark::DoNotOptimize(CheckNumber(Field::kTargetAddress, text));
    }
  }
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_FieldCheck);

void BM_MasterReply(benchmark::State& state) {
  const QByteArray reply =
      QByteArray::fromHex("BFC35232331A") + QByteArray(int(state.range(0)), 'x');
  for (auto _ : state) benchmark::DoNotOptimize(CheckMasterReply(reply));
}
BENCHMARK(BM_MasterReply)->Arg(0)->Arg(100000);

void BM_DecodeWindowName(benchmark::State& state) {
  CommandFields fields = StartUpFields();
  fields[Field::kWindowNameText] = TextOfPayload(int(state.range(0)));
  const QByteArray frame = std::get<BuiltCommand>(BuildCommand(Command::kWindowName, fields)).frame;
  for (auto _ : state) benchmark::DoNotOptimize(DecodeFrame(frame));
  state.SetBytesProcessed(state.iterations() * frame.size());
}
BENCHMARK(BM_DecodeWindowName)->Arg(10)->Arg(32765);

}  // namespace

BENCHMARK_MAIN();
