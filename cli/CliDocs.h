#pragma once
// The manual pages and the bash completion, written at build time from their
// hand-written sources and the parser's own option table, so that neither
// holds a copy of the options to keep in step with --help.

#include <map>
#include <string>

// The body of the section OPTIONEN of velkoran-cli(1), in man(7) markup
// (UTF-8).
std::string CliManOptions();

// Shell variables and a function for the bash completion of velkoran-cli.
std::string CliCompletionData();

// A page as man(7) formatters read it everywhere: every character beyond
// ASCII as its escape (\(:a for "ä") and filled text in lines of at most 80
// bytes. False, with the reason, for a character that has no escape here.
bool ManPageAscii(const std::string& page, std::string& ascii, std::string& error);

// The source with each line "@OPTIONS@" replaced by `options` and every
// "@NAME@" by its value.
std::string FillTemplate(const std::string& source, const std::string& options,
                         const std::map<std::string, std::string>& values);
