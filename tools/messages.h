// What the program tells its user on standard error. Every message goes through here, so that
// each starts with the program's name the same way.
#pragma once

#include <string>

// "mirevox-link: MESSAGE" and a line feed.
void Complain(const std::string& message);

// "mirevox-link: MESSAGE" after a carriage return and without a line feed: a line that the next
// one overwrites on a terminal.
void ComplainInPlace(const std::string& message);
