// The single file channel and whole-file block loads. Names are short names
// in the data folders (platform/file_names.h), looked up without regard to
// letter case.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum : int16_t { ForInput = 1, ForOutput = 2, ForBytes = 3 };

void OpenFile(const std::string& name, int16_t mode);
void CloseFile();
int32_t FileLength();
// Copies the first count bytes of the file open ForBytes into target (grown
// to count bytes if smaller). Bytes past the end of the file are 0.
void ReadBytes(std::vector<uint8_t>& target, int32_t count);
std::string ReadTextItem();
int16_t ReadIntItem();
void WriteIntLine(int16_t n);

namespace platform {
// Discards a file that is being written and not yet closed.
void AbandonOutput();
// Closes the channel and forgets any file half-written: a program that has
// not started.
void ResetFiles();
}  // namespace platform

// Loads a block file's data into target, independently of the channel.
// Data longer than the target is a fatal error; a shorter file leaves the
// rest of the target as it was.
void LoadBlockFile(const std::string& name, std::span<int16_t> target);
