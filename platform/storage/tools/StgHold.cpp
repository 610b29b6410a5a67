// vl_stg_hold MODE PATH [commit]: opens PATH with StgOpenStorage and MODE (hex), prints the status as
// eight hex digits, optionally writes and commits a stream "Held", then holds the file until stdin closes.

#include "storage/Storage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vl_stg_hold MODE PATH [commit]\n");
        return 2;
    }
    DWORD mode = DWORD(std::strtoul(argv[1], nullptr, 16));
    IStorage* stg = nullptr;
    HRESULT hr = StgOpenStorage(argv[2], nullptr, mode, nullptr, 0, &stg);
    if (SUCCEEDED(hr) && argc > 3 && std::strcmp(argv[3], "commit") == 0) {
        IStream* s = nullptr;
        hr = stg->CreateStream("Held", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s);
        if (SUCCEEDED(hr)) {
            hr = s->Write("held", 4, nullptr);
            s->Release();
        }
        if (SUCCEEDED(hr)) hr = stg->Commit(STGC_DEFAULT);
    }
    std::printf("%08X\n", unsigned(hr));
    std::fflush(stdout);
    char buf[64];
    while (::read(0, buf, sizeof buf) > 0) {
    }
    if (stg) stg->Release();
    return 0;
}
