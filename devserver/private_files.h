#pragma once

#include <filesystem>
#include <string_view>

namespace corvane::devserver {

// The database holds the signing key, password hashes and verification tokens, and the outbox holds
// tokens too: both are for this user's eyes only.

// Creates the folder 0700 if it is missing; refuses (std::runtime_error) one that other users may
// write, since they could swap the files in it.
void preparePrivateFolder(const std::filesystem::path& folder);
// Makes each of the files that exists readable and writable by this user alone.
void restrictToOwner(std::initializer_list<std::filesystem::path> files);
// Appends the text whole or not at all, creating the file 0600; never follows a link in its place, nor
// waits for a reader should a pipe be there. Throws std::runtime_error when it cannot.
void appendWhole(const std::filesystem::path& file, std::string_view text);

} // namespace corvane::devserver
