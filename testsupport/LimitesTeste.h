#pragma once

// Faults that the tests make for real: a forked child can give up root's rights to meet a folder it may not
// write (the file-size limit, TLimiteTamanhoArquivoTeste, is in ScriptsTeste.h).

#include <functional>
#include <string>

// Runs _AAcao in a forked child and returns its result (the child's exit status); a child that died of a
// signal gives 128 + the signal, an exception in it 99. Only for code that is safe to run after fork in a
// test program (no threads of its own).
int ExecutarEmFilhoTeste(const std::function<int()>& _AAcao);

// The user and group "nobody" (65534): a child running as root takes them to lose root's rights.
inline constexpr unsigned cNinguemTeste = 65534;
// In the child: gives up root for nobody; false when that failed (then the child must not go on).
bool TornarNinguemTeste();

// A small file system of its own (tmpfs) at the folder, for as long as the object lives: a disk that fills up.
// Needs root, as the tests run.
class TDiscoPequenoTeste {
public:
    TDiscoPequenoTeste(const std::string& _APasta, long long _ABytes);
    ~TDiscoPequenoTeste();
    TDiscoPequenoTeste(const TDiscoPequenoTeste&) = delete;
    TDiscoPequenoTeste& operator=(const TDiscoPequenoTeste&) = delete;

private:
    std::string FPasta;
};
