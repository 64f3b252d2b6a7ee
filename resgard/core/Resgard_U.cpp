/*
 * Gives each setting its default, caption and hint, and routes its changes: a control's change
 * reaches ControleMudou, which marks the job changed through the named handlers and then tells
 * every observer. Database entries are owned here through unique_ptr, and adding or removing them
 * notifies the observers through AvisarEntradas. Each entry's field changes are relayed to the
 * observers together with the entry itself. The status and progress setters keep a copy of what
 * they show and forward it to the TInterfaceUsuario given at construction, which the job only
 * refers to and so must outlive it.
 */
#include "resgard/core/Resgard_U.h"

#include "platform/Caminhos.h"

#include <algorithm>

namespace {
// Sets a control's caption and hint in one call (the hint is empty unless given) and returns the
// control.
TControleLinhas& ComLegenda(TControleLinhas& c, const char* legenda, const char* dica = "") {
    c.Legenda = legenda;
    c.Dica = dica;
    return c;
}
} // namespace

// Members are initialised in declaration order, not in the order written here. Each control gets
// the job as its owner, its key in the job file and its default value. FInterface is declared
// after every control, so it is bound only once they are all built.
TnfrmBackup::TnfrmBackup(TInterfaceUsuario& _AInterface)
    : MemoLinhaComando(*this, "MemoLinhaComando", {}),
      MemoBackup(*this, "MemoBackup", {plataforma::PastaUsuarioProduto()}), MemoExclusao(*this, "MemoExclusao", {}),
      EditDestino(*this, "EditDestino", {plataforma::PastaBackupProduto()}),
      EditMascara(*this, "EditMascara", "YYMMDDHHNN"), CheckBoxDelLocal(*this, "CheckBoxDelLocal", false),
      EditSenhaZip(*this, "EditSenhaZip", "", true), CheckBoxHibernar(*this, "CheckBoxHibernar", false),
      CheckBoxUsar7Zip(*this, "CheckBoxUsar7Zip", true), PageControl1(*this, "PageControl1", {"FTP ", "Email"}, 1),
      CheckBoxCopiarServidor(*this, "CheckBoxCopiarServidor", false),
      EditSenhaServidor(*this, "EditSenhaServidor", "", true), EditUsuario(*this, "EditUsuario", ""),
      EditHost(*this, "EditHost", ""), EditDiretorio(*this, "EditDiretorio", ""),
      CheckBoxModoPassivo(*this, "CheckBoxModoPassivo", false),
      CheckBoxEnviarEmail(*this, "CheckBoxEnviarEmail", false), EditEmailSenha(*this, "EditEmailSenha", "", true),
      EditEmailUsuario(*this, "EditEmailUsuario", ""), EditEmailHost(*this, "EditEmailHost", ""),
      EditEmails(*this, "EditEmails", ""), EditDivdirAnexo(*this, "EditDivdirAnexo", ""),
      CheckBoxRestore(*this, "CheckBoxRestore", false), FInterface(_AInterface) {
    ComLegenda(MemoLinhaComando, "&Linhas de Comando", "Linhas de comando para serem executadas");
    ComLegenda(MemoBackup, "&Pastas/Arquivos para Backup",
               "Arquivos e/ou pastas para Resgard, uses _{nome} para dividir em mais arquivos.");
    ComLegenda(MemoExclusao, "Pastas/Arquivos para &EXCLUSÃO do Resgard",
               "Extensões ou arquivos para serem ignorados no Resgard (exemplo *.dcu), todos os arquivos *.dcu "
               "existentes nas pastas informadas acima serão ignorados");
    ComLegenda(EditDestino, "Pastas &Destinos Backup");
    EditMascara.Legenda = "Mascara nome arquivo:";
    CheckBoxDelLocal.Legenda = "Deletar backup da primeira linha do destino";
    EditSenhaZip.Legenda = "Senha ZIP";
    CheckBoxUsar7Zip.Legenda = "Usar 7 Zip";
    CheckBoxHibernar.Legenda = "Hibernar ao finalizar";
    CheckBoxRestore.Legenda = "Restore ao Finalizar";
    CheckBoxRestore.Dica = "Marque esta opção se deseja que seja efetuado um Restore automaticamene no final do Backup";
    CheckBoxCopiarServidor.Legenda = "Copiar p/ Servidor FTP";
    EditHost.Legenda = "Host (Nome ou IP)";
    EditUsuario.Legenda = "Usuário";
    EditSenhaServidor.Legenda = "Senha";
    EditDiretorio.Legenda = "Pasta";
    CheckBoxModoPassivo.Legenda = "Modo Passivo";
    CheckBoxEnviarEmail.Legenda = "Enviar p/ Email";
    EditEmailHost.Legenda = "Host (Nome ou IP)";
    EditEmailUsuario.Legenda = "Usuário";
    EditEmailSenha.Legenda = "Senha";
    EditEmails.Legenda = "Emails";
    EditDivdirAnexo.Legenda = "Dividir Anexo (b)";
    // The FTP fields start in step with the copy-to-server box; that box starts unchecked, so the
    // fields start disabled.
    AjustarCamposFTP();
}

TnfrmBackup::~TnfrmBackup() = default;

void TnfrmBackup::AdicionarObservador(TObservadorTrabalho* _AObservador) {
    // Duplicates are not checked: an observer added twice is told twice, and std::erase in
    // RemoverObservador removes every copy.
    FObservadores.push_back(_AObservador);
}

void TnfrmBackup::RemoverObservador(TObservadorTrabalho* _AObservador) {
    std::erase(FObservadores, _AObservador);
}

TfraFbBase& TnfrmBackup::AdicionarBaseFb() {
    // The raw pointer stays valid after the unique_ptr moves into FEntradas. The field relay
    // captures it so that observers learn which entry changed.
    auto entrada = std::make_unique<TfraFbBase>();
    TfraFbBase* bruto = entrada.get();
    // Any field change of the entry marks the whole job as changed.
    entrada->AoAlterar = [this] { MemoFirebirdChange(); };
    entrada->AoMudarCampo = [this, bruto](TControle& campo) {
        for (auto* o : FObservadores)
            o->CampoEntradaMudou(*bruto, campo);
    };
    FEntradas.push_back(std::move(entrada));
    // Observers are told only after the entry is in the list, so they already see the new count.
    AvisarEntradas();
    return *bruto;
}

void TnfrmBackup::RemoverTodasEntradas() {
    // Clearing an empty list sends no notice.
    if (FEntradas.empty())
        return;
    FEntradas.clear();
    AvisarEntradas();
}

void TnfrmBackup::ButtonAddClick() {
    AdicionarBaseFb();
    FChanged = true;
}

void TnfrmBackup::ButtonDelClick(TfraFbBase* _AEntrada) {
    const auto it =
        std::find_if(FEntradas.begin(), FEntradas.end(), [&](const auto& e) { return e.get() == _AEntrada; });
    // A null pointer, or an entry this job does not own, leaves both the list and FChanged
    // untouched.
    if (_AEntrada == nullptr || it == FEntradas.end())
        return;
    // Erasing destroys the entry, so the caller's pointer dangles from here on.
    FEntradas.erase(it);
    FChanged = true;
    AvisarEntradas();
}

void TnfrmBackup::MemoFirebirdChange() {
    FChanged = true;
}

void TnfrmBackup::CheckBoxCopiarServidorClick() {
    FChanged = true;
    AjustarCamposFTP();
}

void TnfrmBackup::CheckBoxUsar7ZipClick() {
    // Unchecking the box only puts a recommendation in the status line; it still counts as a
    // change.
    if (!CheckBoxUsar7Zip.Marcado())
        DefinirStatus("A mardeno recomenda a utilização do 7zip no backup.");
    FChanged = true;
}

void TnfrmBackup::AjustarCamposFTP() {
    const bool ligado = CheckBoxCopiarServidor.Marcado();
    // Host, folder, user and password are enabled exactly while the copy-to-server box is checked.
    for (TControle* c : {static_cast<TControle*>(&EditHost), static_cast<TControle*>(&EditDiretorio),
                         static_cast<TControle*>(&EditUsuario), static_cast<TControle*>(&EditSenhaServidor)})
        c->DefinirHabilitado(ligado);
}

// Called for every setting's change. The passive-mode and e-mail boxes also go through the server
// box's handler, which re-applies the FTP fields, and the 7-Zip box has its own handler. All other
// settings, except the two excluded below, only mark the job changed. Observers are told in every
// case, after the handler has run.
void TnfrmBackup::ControleMudou(TControle& _AControle) {
    // The restore option and the visible tab have no handler: they mark nothing.
    if (&_AControle == &CheckBoxCopiarServidor || &_AControle == &CheckBoxModoPassivo ||
        &_AControle == &CheckBoxEnviarEmail)
        CheckBoxCopiarServidorClick();
    else if (&_AControle == &CheckBoxUsar7Zip)
        CheckBoxUsar7ZipClick();
    else if (&_AControle != &CheckBoxRestore && &_AControle != &PageControl1)
        MemoFirebirdChange();
    for (auto* o : FObservadores)
        o->ControleMudou(_AControle);
}

void TnfrmBackup::HabilitacaoMudou(TControle& _AControle) {
    for (auto* o : FObservadores)
        o->HabilitacaoMudou(_AControle);
}

// Tells observers that the entry list changed, without saying how.
void TnfrmBackup::AvisarEntradas() {
    for (auto* o : FObservadores)
        o->EntradasMudaram();
}

void TnfrmBackup::DefinirTitulo(const std::string& _ATitulo) {
    // Title and status are stored so that Titulo() and Label7() return whatever the front end was
    // last given.
    FTitulo = _ATitulo;
    FInterface.DefinirTitulo(_ATitulo);
}

void TnfrmBackup::DefinirStatus(const std::string& _ATexto) {
    FLabel7 = _ATexto;
    FInterface.DefinirStatus(_ATexto);
}

void TnfrmBackup::DefinirStatusProgresso(const std::string& _ATexto) {
    // Progress text overwrites the same stored status, so Label7() holds the latest text of either
    // kind.
    FLabel7 = _ATexto;
    FInterface.DefinirStatusProgresso(_ATexto);
}

void TnfrmBackup::DefinirProgressoMaximo(int64_t _AMaximo) {
    // Both progress setters send the maximum and the position together, so the front end always
    // receives the stored pair.
    FProgresso.Maximo = _AMaximo;
    FInterface.DefinirProgresso(FProgresso.Maximo, FProgresso.Posicao);
}

void TnfrmBackup::DefinirProgressoPosicao(int64_t _APosicao) {
    FProgresso.Posicao = _APosicao;
    FInterface.DefinirProgresso(FProgresso.Maximo, FProgresso.Posicao);
}

void TnfrmBackup::MostrarProgresso(bool _AVisivel) {
    // The visibility is stored before the front end is asked to apply it.
    FProgresso.Visivel = _AVisivel;
    FInterface.MostrarProgresso(_AVisivel);
}
