#include "resgard/archive/Compactar.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "common/nUtilMini.h"
#include "platform/ErroSistema.h"
#include "resgard/archive/FontesArquivo.h"
#include "resgard/archive/ListarArquivos.h"
#include "resgard/archive/SeteZip.h"
#include "resgard/archive/TEscritorZip.h"
#include "resgard/core/ArquivoParcial.h"
#include "resgard/core/Resgard_U.h"

#include <cerrno>
#include <filesystem>

namespace {

// The file-name part of a source: the include mask ("" for a folder, which ends with a separator).
std::string MascaraDaFonte(const TBackupItem& item) {
    const size_t p = item.FileName.rfind('/');
    return p == std::string::npos ? item.FileName : item.FileName.substr(p + 1);
}

// An archive that held absolute paths would write outside the folder a user extracts into.
std::string NomeDaEntrada(const std::string& caminho) {
    size_t i = 0;
    while (i < caminho.size() && caminho[i] == '/')
        ++i;
    return caminho.substr(i);
}

// Fills the open archive with the group's sources. A file that cannot be read (locked, vanished) is left out
// with its own entry and the rest goes on, as 7-Zip does; an error of the archive itself leaves.
void AdicionarFontes(TnfrmBackup& job, TEscritorZip& escritor, const TBackupFile& grupo, const std::string& nome,
                     const std::string& final, const std::string& exclusoes) {
    const std::string anterior = std::filesystem::absolute(final).lexically_normal().string();
    TListaArquivos encontrados;
    for (const auto& item : grupo.BackupItems) {
        if (const std::string falta = FonteInexistente(*item); !falta.empty()) {
            AcrescentarTexto(job.FErro, "CompactarZip: " + nome + " " + falta);
            continue;
        }
        encontrados.clear();
        // Sources match exactly (names are case-sensitive here); the exclusions do not.
        ListarArquivos(item->Dir, MascaraDaFonte(*item), exclusoes, &encontrados, nullptr, true, nullptr, nullptr,
                       false, {}, true);
        for (const TArquivoListado& arquivo : encontrados) {
            if (arquivo.Caminho == anterior)
                continue; // the archive of an earlier run that this one replaces
            try {
                escritor.Adicionar(arquivo.Caminho, NomeDaEntrada(arquivo.Caminho));
            } catch (const EErroFonteZip& e) {
                if (!escritor.Aberto())
                    throw;
                AcrescentarTexto(job.FErro, "CompactarZip: " + nome + " " + e.what());
            }
        }
    }
}

// One archive, made under a temporary name; true when it is complete and took its final name.
bool GravarArquivoZip(TnfrmBackup& job, TEscritorZip& escritor, const TBackupFile& grupo, const std::string& nome,
                      const std::string& exclusoes) {
    if (const std::string invalido = NomeArquivoInvalido(nome); !invalido.empty()) {
        AcrescentarTexto(job.FErro, "CompactarZip: " + nome + " " + invalido);
        return false;
    }
    TArquivoParcial arquivo(job.FDirDestino + nome);
    try {
        escritor.Abrir(arquivo.Caminho());
        AdicionarFontes(job, escritor, grupo, nome, arquivo.Final(), exclusoes);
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
    return true;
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
        ~TFim() { Job.EmZip = false; }
    } fim{_AJob};
    // A trailing line break leaves an empty last mask, which matches nothing.
    const std::string exclusoes = SubstituirTudo(_AJob.MemoExclusao.Texto(), "\r\n", ";");
    TEscritorZip escritor([&](const std::string& caminho) { _AJob.DefinirStatus("Arquivo: " + caminho); });
    for (const auto& grupo : _AGrupos) {
        std::vector<std::string> feitos;
        for (const std::string& nome : grupo->FileBackup)
            if (GravarArquivoZip(_AJob, escritor, *grupo, nome, exclusoes))
                feitos.push_back(nome);
        grupo->FileBackup = std::move(feitos);
    }
}
