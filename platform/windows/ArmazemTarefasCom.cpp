/*
 * Implements the task store on the Windows Task Scheduler's COM service. Each store call builds
 * its own TConexao, which starts COM for the thread, creates the scheduler object, connects to
 * this machine as the current user and opens the root folder; the call then does one folder
 * operation. TCom, TBstr and TVariante own each interface, string and variant, so all are released
 * on return or exception before COM shuts down. Any failing HRESULT goes through Exigir and leaves
 * as std::runtime_error, prefixed with the task's name or the service's.
 */
#include "platform/windows/ArmazemTarefas.h"

#include "platform/windows/Largo.h"
#include "platform/windows/TextoHresult.h"

#include <windows.h>

#include <oleauto.h>
#include <taskschd.h>

#include <stdexcept>
#include <utility>

namespace plataforma::windows {
namespace {

const std::string cServico = "Agendador de Tarefas do Windows";

// One COM interface, released on every path out.
template <typename T> class TCom {
public:
    TCom() = default;
    ~TCom() {
        if (FPonteiro != nullptr)
            FPonteiro->Release();
    }
    TCom(const TCom&) = delete;
    TCom& operator=(const TCom&) = delete;
    // Gives the inner pointer's address for out-parameters. Whatever it held is not released, so
    // each TCom is filled only once.
    T** operator&() { return &FPonteiro; }
    T* operator->() const { return FPonteiro; }
    T* Get() const { return FPonteiro; }

private:
    T* FPonteiro = nullptr;
};

class TBstr {
public:
    TBstr() = default;
    explicit TBstr(const std::string& _ATexto) {
        const std::wstring largo = Largo(_ATexto);
        // Length-counted, so the BSTR holds exactly the converted text; a failed allocation is
        // reported as out of memory.
        FTexto = SysAllocStringLen(largo.data(), static_cast<UINT>(largo.size()));
        if (FTexto == nullptr)
            throw std::runtime_error(cServico + ": " + TextoHresult(E_OUTOFMEMORY));
    }
    // SysFreeString does nothing on null, so a TBstr that was never filled frees nothing.
    ~TBstr() { SysFreeString(FTexto); }
    TBstr(const TBstr&) = delete;
    TBstr& operator=(const TBstr&) = delete;
    BSTR* operator&() { return &FTexto; }
    operator BSTR() const { return FTexto; }
    std::string Utf8() const {
        // Reads SysStringLen characters instead of stopping at a null; a null BSTR gives "".
        return FTexto != nullptr ? Estreito(std::wstring_view(FTexto, SysStringLen(FTexto))) : "";
    }

private:
    BSTR FTexto = nullptr;
};

class TVariante {
public:
    // VariantInit leaves the variant VT_EMPTY, which the scheduler calls take as an argument left
    // out.
    TVariante() { VariantInit(&FValor); }
    explicit TVariante(LONG _AInteiro) : TVariante() {
        FValor.vt = VT_I4;
        FValor.lVal = _AInteiro;
    }
    ~TVariante() { VariantClear(&FValor); }
    TVariante(const TVariante&) = delete;
    TVariante& operator=(const TVariante&) = delete;
    // Returns a bitwise copy for passing by value; ownership stays here, and the destructor clears
    // it once.
    operator VARIANT() const { return FValor; }

private:
    VARIANT FValor;
};

void Exigir(HRESULT _AResultado, const std::string& _AOnde) {
    // FAILED tests only the sign, so success codes such as S_FALSE pass.
    if (FAILED(_AResultado))
        throw std::runtime_error(_AOnde + ": " + TextoHresult(_AResultado));
}

// COM for this thread while one call lasts. A thread that already has COM in the other model keeps it.
class TComIniciado {
public:
    TComIniciado() {
        const HRESULT resultado = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // RPC_E_CHANGED_MODE means COM is already running in the multithreaded model and stays
        // usable, but this call added no reference, so nothing is undone. S_FALSE (already
        // initialised in this model) does count and is balanced by CoUninitialize.
        if (resultado == RPC_E_CHANGED_MODE)
            return;
        Exigir(resultado, cServico);
        FIniciado = true;
    }
    ~TComIniciado() {
        if (FIniciado)
            CoUninitialize();
    }
    TComIniciado(const TComIniciado&) = delete;
    TComIniciado& operator=(const TComIniciado&) = delete;

private:
    bool FIniciado = false;
};

// The connected service and its root folder, for one call. Declared in this order so that the folder and
// the service are released before COM goes.
struct TConexao {
    TComIniciado Com;
    TCom<ITaskService> Servico;
    TCom<ITaskFolder> Pasta;

    TConexao() {
        Exigir(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                reinterpret_cast<void**>(&Servico)),
               cServico);
        const TVariante vazio;
        // Four empty variants connect to this machine as the current user.
        Exigir(Servico->Connect(vazio, vazio, vazio, vazio), cServico);
        const TBstr raiz("\\");
        Exigir(Servico->GetFolder(raiz, &Pasta), cServico);
    }
};

class TArmazemTarefasCom : public TArmazemTarefas {
public:
    void Registrar(const std::string& _ANome, const std::string& _AXml, TLogonTarefa _ALogon) override {
        TConexao conexao;
        const TBstr nome(_ANome);
        const TBstr xml(_AXml);
        const TVariante vazio;
        TCom<IRegisteredTask> tarefa;
        // TASK_CREATE_OR_UPDATE replaces a task of the same name. User, password and security
        // descriptor stay empty; only the logon type follows _ALogon.
        Exigir(conexao.Pasta->RegisterTask(
                   nome, xml, TASK_CREATE_OR_UPDATE, vazio, vazio,
                   _ALogon == TLogonTarefa::Interativo ? TASK_LOGON_INTERACTIVE_TOKEN : TASK_LOGON_S4U, vazio, &tarefa),
               _ANome);
    }

    std::string Xml(const std::string& _ANome) override {
        TConexao conexao;
        const TBstr nome(_ANome);
        TCom<IRegisteredTask> tarefa;
        Exigir(conexao.Pasta->GetTask(nome, &tarefa), _ANome);
        TBstr xml;
        Exigir(tarefa->get_Xml(&xml), _ANome);
        return xml.Utf8();
    }

    std::vector<std::string> Nomes() override {
        TConexao conexao;
        TCom<IRegisteredTaskCollection> colecao;
        Exigir(conexao.Pasta->GetTasks(TASK_ENUM_HIDDEN, &colecao), cServico);
        LONG quantas = 0;
        Exigir(colecao->get_Count(&quantas), cServico);
        std::vector<std::string> nomes;
        // The collection counts from 1.
        for (LONG i = 1; i <= quantas; ++i) {
            TCom<IRegisteredTask> tarefa;
            // The index is passed as a VT_I4 variant.
            Exigir(colecao->get_Item(TVariante(i), &tarefa), cServico);
            TBstr nome;
            Exigir(tarefa->get_Name(&nome), cServico);
            nomes.push_back(nome.Utf8());
        }
        return nomes;
    }

    void Excluir(const std::string& _ANome) override {
        TConexao conexao;
        const TBstr nome(_ANome);
        Exigir(conexao.Pasta->DeleteTask(nome, 0), _ANome);
    }
};

} // namespace

std::unique_ptr<TArmazemTarefas> ArmazemTarefasDoSistema() {
    // The store keeps no state; each method connects on its own.
    return std::make_unique<TArmazemTarefasCom>();
}

} // namespace plataforma::windows
