#pragma once

#include <cstddef>
#include <cstdint>

/// The entry point of a fuzz target, called once per input: by libFuzzer under `make fuzz`, by
/// ReplayCorpus for every file of the target's corpus under `make test`. A target that finds a
/// fault reports it on stderr and aborts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
