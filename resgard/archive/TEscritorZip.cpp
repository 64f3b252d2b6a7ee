#include "resgard/archive/TEscritorZip.h"

#include "resgard/archive/RegistrosZip.h"
#include "resgard/archive/TArquivoLido.h"
#include "resgard/archive/TCifraZipAes.h"

#include <memory>

namespace {

// The most bytes that Deflate can make of n bytes cut into blocks: zlib's compressBound of the whole, and
// for each block the rest of its own bound and the sync flush that ends it.
uint64_t LimiteComprimido(uint64_t n, uint64_t blocos) {
    return n + (n >> 12) + (n >> 14) + (n >> 25) + 32 * blocos;
}

} // namespace

TEscritorZip::TEscritorZip(TProgressoZip _AProgresso, TOpcoesZip _AOpcoes)
    : FProgresso(std::move(_AProgresso)), FOpcoes(std::move(_AOpcoes)),
      FMotor(FOpcoes.Threads > 0 ? FOpcoes.Threads : TDeflateParalelo::ThreadsDisponiveis(), FOpcoes.TamanhoBloco),
      FPendentes(FSaida, FMotor) {}

TEscritorZip::~TEscritorZip() {
    try {
        Fechar();
    } catch (...) {
        Abandonar();
    }
}

void TEscritorZip::Abrir(const std::string& _AArquivo, uint64_t _AInicio) {
    Fechar();
    FPendentes.Reiniciar();
    FSaida.Abrir(_AArquivo, _AInicio);
}

void TEscritorZip::Fechar() {
    if (!FSaida.Aberta())
        return;
    try {
        FPendentes.Esvaziar();
    } catch (...) {
        CortarIncompletas();
        throw;
    }
    try {
        const uint64_t inicio = FSaida.Posicao();
        const std::string& central = FPendentes.Central();
        FSaida.Gravar(central.data(), central.size());
        const std::string fim = FimDoArquivo(FPendentes.Completas(), inicio, central.size());
        FSaida.Gravar(fim.data(), fim.size());
        FSaida.Fechar();
    } catch (...) {
        Abandonar();
        throw;
    }
    FPendentes.Reiniciar();
}

void TEscritorZip::Abandonar() noexcept {
    FPendentes.Reiniciar();
    FSaida.Abandonar();
}

bool TEscritorZip::Adicionar(const std::string& _ACaminho, const std::string& _ANome) {
    if (!FSaida.Aberta())
        throw EErro("Nenhum arquivo ZIP aberto para receber \"" + _ACaminho + "\".");
    if (_ANome.empty() || _ANome.size() > 0xFFFF)
        throw EErro("Nome inválido para a entrada do arquivo ZIP: \"" + _ANome + "\".");
    TArquivoLido arquivo(_ACaminho);
    const plataforma::TInfoArquivo info = arquivo.Informacoes();
    if (info.Tipo != plataforma::TTipoEntrada::Arquivo)
        throw EErroFonteZip("\"" + _ACaminho + "\" não é um arquivo comum.");
    if (FSaida.MesmoArquivo(info.Identidade))
        return false;
    if (FProgresso)
        FProgresso(_ACaminho);

    TEntradaZip entrada;
    entrada.Nome = _ANome;
    entrada.Modificacao = info.Modificacao;
    entrada.AtributosExternos = AtributosZip(cModoArquivoComum | info.Permissoes);
    const uint64_t tamanho = info.Tamanho;
    entrada.TamanhosZip64 = LimiteComprimido(tamanho, tamanho / FMotor.TamanhoBloco() + 1) + Acrescimo() >= cLimite32;
    try {
        // A file that grew past what its classic header can hold is read again with ZIP64 sizes.
        if (!LerEntrada(arquivo, entrada)) {
            entrada.TamanhosZip64 = true;
            LerEntrada(arquivo, entrada);
        }
    } catch (const EErroFonteZip&) {
        throw;
    } catch (...) {
        CortarIncompletas();
        throw;
    }
    return true;
}

// Reads the file block by block into the engine, writing the blocks of earlier entries as room is needed.
// False, with nothing of the entry kept, when a classic entry would outgrow its 32-bit sizes.
bool TEscritorZip::LerEntrada(const TArquivoLido& _AArquivo, const TEntradaZip& _AEntrada) {
    std::unique_ptr<TCifraZipAes> cifra =
        FOpcoes.Senha.empty() ? nullptr : std::make_unique<TCifraZipAes>(FOpcoes.Senha);
    TCifraZipAes* const chaves = cifra.get();
    const uint64_t marca = FPendentes.Comecar(_AEntrada, std::move(cifra));
    const size_t tamanhoBloco = FMotor.TamanhoBloco();
    uint64_t lido = 0, blocos = 0;
    for (;;) {
        while (!FMotor.Livre())
            FPendentes.GravarProximo();
        TBlocoDeflate& bloco = FMotor.Reservar();
        size_t n;
        try {
            n = _AArquivo.Ler(bloco.Dados(), tamanhoBloco, lido);
        } catch (const EErroFonteZip&) {
            FPendentes.DescartarUltima();
            throw;
        }
        if (!_AEntrada.TamanhosZip64 && LimiteComprimido(lido + n, blocos + 1) + Acrescimo() >= cLimite32) {
            FPendentes.DescartarUltima();
            return false;
        }
        bloco.Marca = marca;
        // The entry's keys (PBKDF2, the costly part of encrypting a small file) come with its first block.
        std::function<void()> preparo;
        if (chaves != nullptr && lido == 0)
            preparo = [chaves] { chaves->Derivar(); };
        FMotor.Enviar(n, lido > 0, n < tamanhoBloco, std::move(preparo));
        lido += n;
        ++blocos;
        if (FOpcoes.Lidos)
            FOpcoes.Lidos(n);
        if (n < tamanhoBloco)
            return true;
    }
}

size_t TEscritorZip::Acrescimo() const {
    return FOpcoes.Senha.empty() ? 0 : TCifraZipAes::cAcrescimo;
}

// After a failure of the archive: every block in flight is dropped and the archive is cut back to the
// entries that are complete, so that it is still valid once finished.
void TEscritorZip::CortarIncompletas() noexcept {
    const uint64_t inicio = FPendentes.InicioIncompletas();
    FPendentes.Abandonar();
    try {
        FSaida.Truncar(inicio);
    } catch (...) {
        Abandonar(); // the archive cannot be mended; the first error is the one to report
    }
}
