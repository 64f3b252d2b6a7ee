#pragma once

// Faults that the tests make cheaply and for real: a file-size limit (RLIMIT_FSIZE) makes every write past
// it fail with EFBIG, and a forked child can give up root's rights to meet a folder it may not write.

#include <functional>
#include <sys/resource.h>

// While it lives, no file of this process grows past _ABytes (the write fails with EFBIG, SIGXFSZ ignored).
class TLimiteTamanhoArquivoTeste {
public:
    explicit TLimiteTamanhoArquivoTeste(rlim_t _ABytes);
    ~TLimiteTamanhoArquivoTeste();
    TLimiteTamanhoArquivoTeste(const TLimiteTamanhoArquivoTeste&) = delete;
    TLimiteTamanhoArquivoTeste& operator=(const TLimiteTamanhoArquivoTeste&) = delete;

private:
    rlimit FAnterior{};
    void (*FTratamentoAnterior)(int) = nullptr;
};

// Runs _AAcao in a forked child and returns its result (the child's exit status); a child that died of a
// signal gives 128 + the signal, an exception in it 99. Only for code that is safe to run after fork in a
// test program (no threads of its own).
int ExecutarEmFilhoTeste(const std::function<int()>& _AAcao);

// The user and group "nobody" (65534): a child running as root takes them to lose root's rights.
inline constexpr unsigned cNinguemTeste = 65534;
// In the child: gives up root for nobody; false when that failed (then the child must not go on).
bool TornarNinguemTeste();
