// The protocol's cost: every frame builder, text frames by payload size, the
// field checks and the reply check.
#include <benchmark/benchmark.h>

#include "protocol/command.h"
#include "protocol/field_check.h"
#include "protocol/frames.h"
#include "protocol/master_reply.h"
#include "protocol/text_frames.h"

using namespace ledcfg;

namespace {

void BM_ChannelFrame(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ChannelFrame(200, 31));
}
BENCHMARK(BM_ChannelFrame);

void BM_VolumeFrame(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(VolumeFrame(64, 11));
}
BENCHMARK(BM_VolumeFrame);

void BM_MasterReadFrame(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(MasterReadFrame(23));
}
BENCHMARK(BM_MasterReadFrame);

void BM_MasterWriteFrame(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(MasterWriteFrame(23));
}
BENCHMARK(BM_MasterWriteFrame);

void BM_BasicSettingsFrame(benchmark::State& state) {
  BasicSettings s;
  s.address = 100;
  s.new_address = 200;
  s.row_count = 2;
  s.chars_per_row = 16;
  s.data_direction = QStringLiteral("正向");
  s.oe_direction = QStringLiteral("正向");
  for (auto _ : state) benchmark::DoNotOptimize(BasicSettingsFrame(s));
}
BENCHMARK(BM_BasicSettingsFrame);

void BM_ExtendedSettingsFrame(benchmark::State& state) {
  ExtendedSettings s;
  s.address = 5;
  s.move_speed = QStringLiteral("最慢");
  s.move_effect = QStringLiteral("下移闪烁");
  s.blink_count = 9;
  s.alignment = QStringLiteral("下对齐");
  for (auto _ : state) benchmark::DoNotOptimize(ExtendedSettingsFrame(s));
}
BENCHMARK(BM_ExtendedSettingsFrame);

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
  const QString text = TextOfPayload(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(WindowNameFrame(255, text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WindowNameFrame)->Arg(10)->Arg(1000)->Arg(32765);

void BM_DisplayUpdateFrameAscii(benchmark::State& state) {
  const QString text(int(state.range(0)), QLatin1Char('a'));
  for (auto _ : state) benchmark::DoNotOptimize(DisplayUpdateFrame(255, text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DisplayUpdateFrameAscii)->Arg(10)->Arg(1000)->Arg(32765);

void BM_FieldCheck(benchmark::State& state) {
  const QString texts[] = {QStringLiteral("255"), QStringLiteral(" 23 "), QStringLiteral("abc"),
                           QStringLiteral("２５５")};
  for (auto _ : state) {
    for (const QString& text : texts)
      benchmark::DoNotOptimize(CheckField(Field::kTargetAddress, text));
  }
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_FieldCheck);

void BM_BuildCommandFromTexts(benchmark::State& state) {
  CommandFields f;
  f.target_address = QStringLiteral("1");
  f.channel = QStringLiteral("23");
  for (auto _ : state) benchmark::DoNotOptimize(BuildCommand(Command::kChannel, f));
}
BENCHMARK(BM_BuildCommandFromTexts);

void BM_MasterReply(benchmark::State& state) {
  const QByteArray reply =
      QByteArray::fromHex("BFC35232331A") + QByteArray(int(state.range(0)), 'x');
  for (auto _ : state) benchmark::DoNotOptimize(CheckMasterReply(reply));
}
BENCHMARK(BM_MasterReply)->Arg(0)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
