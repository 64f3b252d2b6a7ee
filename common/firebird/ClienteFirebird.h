#pragma once

// The Firebird client's own interfaces, owned: whatever the normal path did not close is closed (detach,
// rollback, free, cancel) or released when its owner ends, also when an error is on its way.

#include <firebird/Interface.h>

#include <string>

// The client's entry points and the status that every call reports into; a failing call throws
// Firebird::FbException.
class TClienteFirebird {
public:
    TClienteFirebird();
    ~TClienteFirebird();
    TClienteFirebird(const TClienteFirebird&) = delete;
    TClienteFirebird& operator=(const TClienteFirebird&) = delete;

    Firebird::IMaster* Master() const { return FMaster; }
    Firebird::IUtil* Util() const { return FMaster->getUtilInterface(); }
    Firebird::ThrowStatusWrapper* St() { return &FInvolucro; }

    // The client's text of an error, its lines joined by CR LF like every message of the program.
    std::string TextoErro(const Firebird::FbException& _AErro) const;

private:
    Firebird::IMaster* FMaster;
    Firebird::IStatus* FStatus;
    Firebird::ThrowStatusWrapper FInvolucro;
};

void DescartarFb(Firebird::IAttachment* _AInterface);
void DescartarFb(Firebird::ITransaction* _AInterface);
void DescartarFb(Firebird::IStatement* _AInterface);
void DescartarFb(Firebird::IBlob* _AInterface);
void DescartarFb(Firebird::IResultSet* _AInterface);
void DescartarFb(Firebird::IProvider* _AInterface);
void DescartarFb(Firebird::IMessageMetadata* _AInterface);
void DescartarFb(Firebird::IMetadataBuilder* _AInterface);
void DescartarFb(Firebird::IXpbBuilder* _AInterface);

// Owns one interface until the normal path closes it (detach, commit, free and close release the interface
// themselves on success, then Soltar) or the scope ends.
template <class T> class TFb {
public:
    explicit TFb(T* _AInterface) : FInterface(_AInterface) {}
    ~TFb() {
        if (FInterface != nullptr)
            DescartarFb(FInterface);
    }
    TFb(const TFb&) = delete;
    TFb& operator=(const TFb&) = delete;

    T* operator->() const { return FInterface; }
    T* Get() const { return FInterface; }
    void Soltar() { FInterface = nullptr; }

private:
    T* FInterface;
};

// Commits and lets the transaction go.
void ConfirmarFb(TClienteFirebird& _ACliente, TFb<Firebird::ITransaction>& _ATransacao);

// Opens the database with the user and password given (empty ones stay empty); the statements' texts go both
// ways in _AConjunto (a Firebird character set name: UTF8, or NONE to hand over bytes unconverted). The client
// reads the path through the C library's character type: the program sets a UTF-8 one at its start
// (plataforma::DefinirLocalidadeCaracteres), else an accented path cannot be handed on.
Firebird::IAttachment* ConectarFb(TClienteFirebird& _ACliente, const std::string& _ABanco, const std::string& _AUsuario,
                                  const std::string& _ASenha, const std::string& _AConjunto = "UTF8");
