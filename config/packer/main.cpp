// zunta-packer <built page folder> <blob out>: packs the page for embedding.
#include <fstream>
#include <iostream>

#include "pack.hpp"

// Exits with 2 on a wrong argument count, 1 when packing or writing throws, and 0 once the summary
// is printed.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: zunta-packer <built page folder> <blob out>\n";
        return 2;
    }
    try {
        auto packed = zunta::config::packer::pack_directory(argv[1]);
        // An empty folder counts as a failure, though build_blob itself could lay out zero files.
        if (packed.files.empty()) throw std::runtime_error(std::string(argv[1]) + " holds no files");
        std::string blob = zunta::config::packer::build_blob(packed);
        // Opened only after the blob is complete in memory, so a failed packing leaves an earlier
        // output file untouched.
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(blob.data(), static_cast<std::streamsize>(blob.size()));
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
        std::cout << "packed " << packed.files.size() << " files, " << packed.hashes.size() << " script hashes, "
                  << blob.size() << " bytes\n";
    } catch (const std::exception& e) {
        std::cerr << "zunta-packer: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
