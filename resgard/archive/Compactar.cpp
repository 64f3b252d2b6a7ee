#include "resgard/archive/Compactar.h"

#include "common/EErro.h"
#include "common/ListarArquivos.h"
#include "common/Texto.h"
#include "common/nConfiguracaoLocal.h"
#include "common/nUtilMini.h"
#include "platform/Caminhos.h"
#include "platform/CaminhosUtf8.h"
#include "platform/ErroSistema.h"
#include "platform/Roteiro.h"
#include "resgard/archive/AcompanhamentoZip.h"
#include "resgard/archive/FontesArquivo.h"
#include "resgard/archive/SeteZip.h"
#include "resgard/archive/TEscritorZip.h"
#include "resgard/core/ArquivoParcial.h"
#include "resgard/core/Resgard_U.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace {

// The file-name part of a source: the include mask ("" for a folder, which ends with a separator).
std::string MascaraDaFonte(const TBackupItem& item) {
    const size_t p = item.FileName.rfind(plataforma::cSeparador);
    return p == std::string::npos ? item.FileName : item.FileName.substr(p + 1);
}

// An archive that held absolute paths would write outside the folder a user extracts into: the name goes
// from below the root ("/" here, the drive on Windows), with "/" between its parts as ZIP has it.
std::string NomeDaEntrada(const std::string& caminho) {
    size_t i = plataforma::RaizDoCaminho(caminho).size();
    while (i < caminho.size() && caminho[i] == plataforma::cSeparador)
        ++i;
    std::string nome = caminho.substr(i);
    std::replace(nome.begin(), nome.end(), plataforma::cSeparador, '/');
    return nome;
}

// The files of an archive's sources in the order they go in, walked before the first is read so that the
// progress knows the total. A source that is not there, and a folder below it that cannot be read, get their
// entries; the rest goes on.
TListaArquivos ListarFontes(TnfrmBackup& job, const TBackupFile& grupo, const std::string& nome,
                            const std::string& final, const std::string& exclusoes) {
    const std::string anterior =
        plataforma::Utf8DeCaminho(std::filesystem::absolute(plataforma::CaminhoDeUtf8(final)).lexically_normal());
    TListaArquivos arquivos, encontrados;
    std::vector<std::string> falhas;
    for (const auto& item : grupo.BackupItems) {
        if (const std::string falta = FonteInexistente(*item); !falta.empty()) {
            AcrescentarTexto(job.FErro, "CompactarZip: " + nome + " " + falta);
            continue;
        }
        encontrados.clear();
        falhas.clear();
        // Sources match exactly (names are case-sensitive here); the exclusions do not.
        ListarArquivos(item->Dir, MascaraDaFonte(*item), exclusoes, &encontrados, nullptr, true, nullptr, nullptr,
                       false, {}, true, &falhas);
        for (const std::string& falha : falhas)
            AcrescentarTexto(job.FErro, "CompactarZip: " + nome + " " + falha);
        for (TArquivoListado& arquivo : encontrados)
            if (arquivo.Caminho != anterior) // the archive of an earlier run that this one replaces
                arquivos.push_back(std::move(arquivo));
    }
    return arquivos;
}

uint64_t TotalDeBytes(const TListaArquivos& arquivos) {
    uint64_t total = 0;
    for (const TArquivoListado& arquivo : arquivos)
        total += static_cast<uint64_t>(std::max<int64_t>(arquivo.Valor, 0));
    return total;
}

// Fills the open archive. A file that cannot be read (locked, vanished) is left out with its own entry and the
// rest goes on, as 7-Zip does; an error of the archive itself, or a cancel, leaves.
void AdicionarArquivos(TnfrmBackup& job, TEscritorZip& escritor, const TListaArquivos& arquivos,
                       const std::string& nome) {
    for (const TArquivoListado& arquivo : arquivos) {
        try {
            escritor.Adicionar(arquivo.Caminho, NomeDaEntrada(arquivo.Caminho));
        } catch (const EErroFonteZip& e) {
            if (!escritor.Aberto())
                throw;
            AcrescentarTexto(job.FErro, "CompactarZip: " + nome + " " + e.what());
        }
    }
}

// One archive, made under a temporary name; true when it is complete and took its final name.
bool GravarArquivoZip(TnfrmBackup& job, TEscritorZip& escritor, TAcompanhamentoZip& acompanhamento,
                      const TBackupFile& grupo, const std::string& nome, const std::string& exclusoes) {
    if (const std::string invalido = NomeArquivoInvalido(nome); !invalido.empty()) {
        AcrescentarTexto(job.FErro, "CompactarZip: " + nome + " " + invalido);
        return false;
    }
    TArquivoParcial arquivo(job.FDirDestino + nome);
    try {
        const TListaArquivos arquivos = ListarFontes(job, grupo, nome, arquivo.Final(), exclusoes);
        acompanhamento.Comecar(TotalDeBytes(arquivos));
        escritor.Abrir(arquivo.Caminho());
        AdicionarArquivos(job, escritor, arquivos, nome);
        escritor.Fechar();
    } catch (const std::exception& e) {
        escritor.Abandonar();
        AcrescentarTexto(job.FErro, "CompactarZip: " + nome + " " + e.what());
        return false;
    }
    if (!arquivo.Concluir()) {
        AcrescentarTexto(job.FErro, "CompactarZip: " + nome + " " + plataforma::TextoErro(errno));
        return false;
    }
    acompanhamento.Concluir();
    return true;
}

// Every processor online, or fewer when the settings ask for it.
unsigned Threads() {
    const unsigned disponiveis = TDeflateParalelo::ThreadsDisponiveis();
    const unsigned pedidos = NucleosCompactacao();
    return pedidos == 0 ? disponiveis : std::min(pedidos, disponiveis);
}

} // namespace

void Compactar(TnfrmBackup& _AJob, TListaBackupFile& _AGrupos) {
    _AJob.FPassword = _AJob.EditSenhaZip.Texto();
    if (_AJob.CheckBoxUsar7Zip.Marcado())
        Compactar7Zip(_AJob, _AGrupos);
    else
        CompactarZip(_AJob, _AGrupos);
}

void CompactarZip(TnfrmBackup& _AJob, TListaBackupFile& _AGrupos) {
    _AJob.DefinirProgressoMaximo(100);
    _AJob.EmZip = true;
    struct TFim {
        TnfrmBackup& Job;
        ~TFim() {
            Job.EmZip = false;
            Job.CancelZip = false;
        }
    } fim{_AJob};
    // A trailing line break leaves an empty last mask, which matches nothing.
    const std::string exclusoes = SubstituirTudo(_AJob.MemoExclusao.Texto(), "\r\n", ";");
    TAcompanhamentoZip acompanhamento(_AJob);
    TOpcoesZip opcoes;
    try {
        opcoes.Threads = Threads();
    } catch (const EErro& e) {
        // A wrong setting makes no archive, but the rest of the run (notices, summary) still happens.
        AcrescentarTexto(_AJob.FErro, std::string("CompactarZip: ") + e.what());
        for (const auto& grupo : _AGrupos)
            grupo->FileBackup.clear();
        return;
    }
    opcoes.Lidos = [&](uint64_t _ABytes) { acompanhamento.Lidos(_ABytes); };
    // A password set is a promise that the archive is protected: the writer encrypts every entry with it.
    opcoes.Senha = _AJob.FPassword;
    // The file being packed is passing news: a window shows it in its status line, a console only on a
    // terminal, in its progress line (cron's mail would get a line per file).
    TEscritorZip escritor([&](const std::string& caminho) { _AJob.DefinirStatusProgresso("Arquivo: " + caminho); },
                          opcoes);
    for (const auto& grupo : _AGrupos) {
        std::vector<std::string> feitos;
        for (const std::string& nome : grupo->FileBackup)
            if (GravarArquivoZip(_AJob, escritor, acompanhamento, *grupo, nome, exclusoes))
                feitos.push_back(nome);
        grupo->FileBackup = std::move(feitos);
    }
}
