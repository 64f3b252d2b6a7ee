#include "resgard/archive/Compactar.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "common/nUtilMini.h"
#include "resgard/archive/ListarArquivos.h"
#include "resgard/archive/SeteZip.h"
#include "resgard/archive/TEscritorZip.h"
#include "resgard/core/Resgard_U.h"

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

void GravarArquivoZip(TnfrmBackup& job, TEscritorZip& escritor, const TBackupFile& grupo, const std::string& nome,
                      const std::string& exclusoes) {
    escritor.Abrir(job.FDirDestino + nome);
    TListaArquivos encontrados;
    for (const auto& item : grupo.BackupItems) {
        encontrados.clear();
        ListarArquivos(item->Dir, MascaraDaFonte(*item), exclusoes, &encontrados, nullptr, true, nullptr, nullptr,
                       false);
        for (const TArquivoListado& arquivo : encontrados)
            escritor.Adicionar(arquivo.Caminho, NomeDaEntrada(arquivo.Caminho));
    }
}

} // namespace

void Compactar(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos) {
    _AJob.FPassword = _AJob.EditSenhaZip.Texto();
    if (_AJob.CheckBoxUsar7Zip.Marcado())
        Compactar7Zip(_AJob, _AGrupos);
    else
        CompactarZip(_AJob, _AGrupos);
}

void CompactarZip(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos) {
    _AJob.DefinirProgressoMaximo(100);
    _AJob.EmZip = true;
    struct TFim {
        TnfrmBackup& Job;
        ~TFim() { Job.EmZip = false; }
    } fim{_AJob};
    // A trailing line break leaves an empty last mask, which matches nothing.
    const std::string exclusoes = SubstituirTudo(_AJob.MemoExclusao.Texto(), "\r\n", ";");
    TEscritorZip escritor([&](const std::string& caminho) { _AJob.DefinirStatus("Arquivo: " + caminho); });
    for (const auto& grupo : _AGrupos)
        for (const std::string& nome : grupo->FileBackup) {
            try {
                GravarArquivoZip(_AJob, escritor, *grupo, nome, exclusoes);
                escritor.Fechar();
            } catch (const std::exception& e) {
                AcrescentarTexto(_AJob.FErro, "CompactarZip: " + nome + " " + e.what());
                try {
                    escritor.Fechar(); // the archive keeps the entries written before the error
                } catch (const std::exception&) {
                }
            }
        }
}
