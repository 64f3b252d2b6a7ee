#include "resgard/core/Destinos.h"

#include "common/EErro.h"
#include "common/U_Funcoes.h"
#include "common/nFormatoDataHora.h"
#include "common/nUtilMini.h"
#include "platform/Caminhos.h"
#include "platform/ErroSistema.h"
#include "platform/OperacoesArquivo.h"
#include "resgard/core/ArquivoParcial.h"
#include "resgard/core/Resgard_U.h"

namespace {

constexpr const char* cMascaraPadrao = "YYMMDDHHNN";

// Both paths must be readable by InfoCaminho; if either is missing, they count as different.
bool MesmoArquivo(const std::string& a, const std::string& b) {
    plataforma::TInfoArquivo x, y;
    return plataforma::InfoCaminho(a, true, x) == 0 && plataforma::InfoCaminho(b, true, y) == 0 &&
           x.Identidade == y.Identidade;
}

// The copy is written under a temporary name and renamed when complete, so a copy that fails leaves the
// earlier archive of that name in place, whole.
bool CopiarPorNomeParcial(const std::string& origem, const std::string& alvo) {
    if (MesmoArquivo(origem, alvo)) {
        // a destination line that is the first destination again
        plataforma::DefinirUltimoErro(plataforma::CodigoErro(plataforma::TTipoErro::Invalido));
        return false;
    }
    // Concluir runs only after a full copy; on any failure the object's destructor removes the
    // partial file.
    TArquivoParcial parcial(alvo);
    return CopiarArquivo(origem, parcial.Caminho(), false) && parcial.Concluir();
}

// One destination line: every archive of every group copied into it.
void CopiarParaDestino(TnfrmBackup& job, const TListaBackupFile& grupos, size_t indice) {
    // at() throws when the index is past the last line.
    const std::string destino = job.EditDestino.Linhas().at(indice);
    for (const auto& grupo : grupos)
        for (const std::string& nome : grupo->FileBackup) {
            const std::string alvo = destino + nome;
            CriarPastas(PastaDoCaminho(alvo));
            // The source is the archive in the first destination; a failed archive does not stop
            // the others.
            if (!CopiarPorNomeParcial(job.FDirDestino + nome, alvo))
                AcrescentarTexto(job.FErro, "Não Copiado: [" + std::to_string(indice) + "]" + alvo);
        }
}

} // namespace

// For example, "/bak" becomes "/bak/" where the separator is '/', and an empty line becomes the
// separator alone.
void AjustarDestinos(TnfrmBackup& _AJob) {
    const auto linhas = _AJob.EditDestino.Linhas();
    for (size_t i = 0; i < linhas.size(); ++i)
        if (linhas[i].empty() || linhas[i].back() != plataforma::cSeparador)
            _AJob.EditDestino.DefinirLinha(i, linhas[i] + plataforma::cSeparador);
}

std::string NomePelaMascara(TnfrmBackup& _AJob) {
    // The clock is read once, so the fallback name uses the same instant.
    const TDataHora agora = _AJob.FRelogio();
    const std::string mascara = _AJob.EditMascara.Texto();
    try {
        return FormatarDataHora(mascara, agora, _AJob.FLocalidade);
    } catch (const EErro&) {
        _AJob.EditMascara.DefinirTexto("Mascara inválida: " + mascara);
        return FormatarDataHora(cMascaraPadrao, agora, _AJob.FLocalidade);
    }
}

std::string ExtensaoBackup(const TnfrmBackup& _AJob) {
    return _AJob.CheckBoxUsar7Zip.Marcado() ? ".7z" : ".zip";
}

void MontarArquivosBackup(TnfrmBackup& _AJob, TListaBackupFile& _AGrupos) {
    const std::string base = NomePelaMascara(_AJob);
    const std::vector<std::string> fontes = _AJob.MemoBackup.Linhas();
    // g is the current group and j the next source line; the do-while names group 0 even when
    // there are no source lines.
    size_t g = 0, j = 0;
    // Trace with sources a, b, "_x;y", c: group 0 gets a and b, its Prefix is "_x" and its name is
    // base+"_x"+ext; group 1 gets c and is named base+ext. If a '_' line comes last, the loop
    // still adds a new group, but that group has no name.
    do {
        std::string prefixo;
        bool fechado = false;
        while (j < fontes.size()) {
            const std::string& linha = fontes[j++];
            if (!linha.empty() && linha[0] == '_') {
                prefixo = linha.substr(0, linha.find(';'));
                _AGrupos[g]->Prefix = prefixo;
                fechado = true;
                break;
            }
            _AGrupos[g]->BackupItems.push_back(std::make_unique<TBackupItem>(linha));
        }
        const std::string nome = base + prefixo + ExtensaoBackup(_AJob);
        // An archive of that name from an earlier run stays until the new one is complete and replaces it.
        _AGrupos[g]->FileBackup.push_back(nome);
        if (fechado) {
            _AGrupos.push_back(std::make_unique<TBackupFile>());
            ++g;
        }
    } while (j < fontes.size());
}

void CopiarParaDestinos(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos) {
    // Index 0 is skipped because it is the first destination, where the archives already are.
    for (size_t i = 1; i < _AJob.EditDestino.Linhas().size(); ++i)
        CopiarParaDestino(_AJob, _AGrupos, i);
}

// "Não Copiado: [2]..." makes destination 2 receive every archive again, including those that had
// copied before.
void RepetirCopias(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos, const std::string& _AAnterior) {
    for (size_t i = 1; i < _AJob.EditDestino.Linhas().size(); ++i)
        if (_AAnterior.find(": [" + std::to_string(i) + "]") != std::string::npos)
            CopiarParaDestino(_AJob, _AGrupos, i);
}

void ApagarDoPrimeiroDestino(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos) {
    for (const auto& grupo : _AGrupos)
        for (const std::string& nome : grupo->FileBackup)
            plataforma::ApagarArquivo(_AJob.FDirDestino + nome);
}
