// Hands a document or web address to the shell's "open" verb, as ShellExecute does.
#pragma once

void ShellOpen(const char* target);
