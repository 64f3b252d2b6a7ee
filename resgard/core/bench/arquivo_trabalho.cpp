// Opening and saving a job file with many database entries, one "fb_" section each, with an enciphered
// password: the time per section must stay the same from 5,000 to 500,000 sections; and opening a file of bare
// CR line ends, whose time must grow with its size alone. Google Benchmark fits the times to a complexity (the
// "BigO" line) from the three sizes.

#include "common/nCifraSenha.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/core/TInterfaceMuda.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

class TPasta {
public:
    TPasta() {
        std::string modelo = (std::filesystem::temp_directory_path() / "resgard-bench-job-XXXXXX").string();
        if (::mkdtemp(modelo.data()) == nullptr)
            throw std::runtime_error("mkdtemp falhou");
        FCaminho = modelo;
    }
    ~TPasta() { std::filesystem::remove_all(FCaminho); }
    std::string operator/(const std::string& _ANome) const { return FCaminho + "/" + _ANome; }

private:
    std::string FCaminho;
};

// A job of the usual main section and _ASecoes database entries, as the program writes it.
std::string TrabalhoComSecoes(int64_t _ASecoes) {
    const std::string senha = CriptografarSenha("senha da base");
    std::string texto = "[nfrmBackup]\r\nMemoBackup=/dados/{#13#10}\r\nEditDestino=/backup/{#13#10}\r\n"
                        "EditMascara=YYMMDDHHNN\r\nCheckBoxUsar7Zip=1\r\n\r\n";
    for (int64_t i = 0; i < _ASecoes; ++i)
        texto += "[fb_" + std::to_string(i) + "]\r\nEditServidor=servidor" + std::to_string(i % 50) +
                 "\r\nEditPorta=3050\r\nEditBase=/bases/empresa" + std::to_string(i) +
                 ".fdb\r\nEditUser=SYSDBA\r\nEditSenha=" + senha + "\r\n\r\n";
    return texto;
}

void Gravar(const std::string& _ACaminho, const std::string& _ATexto) {
    std::ofstream arquivo(_ACaminho, std::ios::binary | std::ios::trunc);
    arquivo << _ATexto;
}

void CarregarTrabalho(benchmark::State& _AEstado) {
    TPasta pasta;
    const std::string caminho = pasta / "job.rsg";
    Gravar(caminho, TrabalhoComSecoes(_AEstado.range(0)));
    TInterfaceMuda ui;
    for (auto _ : _AEstado) {
        TnfrmBackup job(ui);
        job.CarregarOrigemDestino(caminho);
        benchmark::DoNotOptimize(job.Entradas().size());
    }
    _AEstado.SetComplexityN(_AEstado.range(0));
    _AEstado.SetItemsProcessed(_AEstado.iterations() * _AEstado.range(0));
}

void GravarTrabalho(benchmark::State& _AEstado) {
    TPasta pasta;
    const std::string caminho = pasta / "job.rsg";
    Gravar(caminho, TrabalhoComSecoes(_AEstado.range(0)));
    TInterfaceMuda ui;
    TnfrmBackup job(ui);
    job.CarregarOrigemDestino(caminho);
    for (auto _ : _AEstado)
        job.GravarOrigemDestino(caminho); // reads the file again, writes every section, renames over it
    _AEstado.SetComplexityN(_AEstado.range(0));
    _AEstado.SetItemsProcessed(_AEstado.iterations() * _AEstado.range(0));
}

// A settings file whose lines end in a bare CR (an old Mac editor's), of _AEstado.range(0) KiB: loading must take
// time in proportion to its size, as one of CR LF does.
void CarregarComFimCR(benchmark::State& _AEstado) {
    TPasta pasta;
    const std::string caminho = pasta / "cr.rsg";
    std::string texto = "[nfrmBackup]\rEditMascara=YYMMDD\r";
    while (texto.size() < static_cast<size_t>(_AEstado.range(0)) * 1024)
        texto += "\r";
    Gravar(caminho, texto);
    TInterfaceMuda ui;
    for (auto _ : _AEstado) {
        TnfrmBackup job(ui);
        job.CarregarOrigemDestino(caminho);
        benchmark::DoNotOptimize(job.EditMascara.Texto());
    }
    _AEstado.SetComplexityN(_AEstado.range(0));
    _AEstado.SetBytesProcessed(_AEstado.iterations() * _AEstado.range(0) * 1024);
}

} // namespace

BENCHMARK(CarregarComFimCR)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(CarregarTrabalho)->Arg(5000)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(GravarTrabalho)->Arg(5000)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
