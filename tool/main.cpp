// Tenvik: prints the waveform of an audio file's first audio track as one line of JSON.
#include <iostream>

#include "textutil/kz_args.h"
#include "tool/command_line.h"

int main() {
    return tenvik::runTenvik(textutil::KZArgs::arguments(), std::cout, std::cerr);
}
