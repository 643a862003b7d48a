// SPDX-License-Identifier: MIT
// The fuzz targets. Each takes arbitrary bytes, runs one part of the protocol
// on them and aborts when a property that must always hold does not. They are
// run by libFuzzer (fuzz_<name>) and replayed over the kept corpus as tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ledcfg::fuzz {

using Target = int (*)(const std::uint8_t* data, std::size_t size);

// The field checks on any text: a value comes back only in range, and only
// for digits.
int FieldCheck(const std::uint8_t* data, std::size_t size);

// Code page 936 and the text payload on any UTF-16, lone surrogates, NUL,
// characters above U+FFFF and very long texts included.
int TextPayload(const std::uint8_t* data, std::size_t size);

// The master module's reply check on any bytes, against a plain reading.
int MasterReply(const std::uint8_t* data, std::size_t size);

// The frame decoder and the stream splitter on any bytes.
int FrameDecoder(const std::uint8_t* data, std::size_t size);

// Any valid field values: every builder's frame decodes to the same values.
int RoundTrip(const std::uint8_t* data, std::size_t size);

// A batch file of any bytes through the encoding decision, the line
// splitter and the line parser: a file is refused, or every line of it is
// read the same way again to be sent; an accepted line gives the frame that
// the same words give on the command line, and that frame decodes to the
// line's command and address.
int BatchFile(const std::uint8_t* data, std::size_t size);

// A sheet of any bytes: refused with where and why, or read the same way
// again to be sent, each row a command or what is wrong with it.
int Sheet(const std::uint8_t* data, std::size_t size);

// Any bytes as a frame on the line: a row that decode --csv writes for it,
// read back as a sheet, gives those bytes again.
int Recording(const std::uint8_t* data, std::size_t size);

// A workbook (.xlsx) of any bytes: refused with why, or its rows numbered
// upwards from 1; what it unpacks never passes its bound.
int Workbook(const std::uint8_t* data, std::size_t size);

struct NamedTarget {
  const char* name;
  Target target;
};

inline constexpr NamedTarget kTargets[] = {
    {"field_check", FieldCheck},
    {"text_payload", TextPayload},
    {"master_reply", MasterReply},
    {"frame_decoder", FrameDecoder},
    {"round_trip", RoundTrip},
    {"batch_file", BatchFile},
    {"sheet", Sheet},
    {"recording", Recording},
    {"workbook", Workbook},
};

}  // namespace ledcfg::fuzz
