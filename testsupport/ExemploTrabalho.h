/*
 * Gives the text of a saved job file, so tests can load a job without building one through the
 * form.
 */
#pragma once

// A new job saved on this platform: the default folders, one database entry with the given stored password.

#include <string>

inline std::string ExemploTrabalhoNovo(const std::string& _ASenhaCifrada) {
    // Every line ends in CRLF and a blank line closes each section. The only part that changes is
    // the fb_0 entry's EditSenha, which is taken already ciphered and written as given.
    return "[nfrmBackup]\r\n"
           "MemoLinhaComando=\r\n"
           "MemoBackup=/nMardeno/Usuario/{#13#10}\r\n"
           "MemoExclusao=\r\n"
           "EditDestino=/nMardeno/Backup/{#13#10}\r\n"
           "EditMascara=YYMMDDHHNN\r\n"
           "CheckBoxDelLocal=0\r\n"
           "EditSenhaZip=\r\n"
           "CheckBoxHibernar=0\r\n"
           "CheckBoxUsar7Zip=1\r\n"
           "PageControl1=1\r\n"
           "CheckBoxCopiarServidor=0\r\n"
           "EditSenhaServidor=\r\n"
           "EditUsuario=\r\n"
           "EditHost=\r\n"
           "EditDiretorio=\r\n"
           "CheckBoxModoPassivo=0\r\n"
           "CheckBoxEnviarEmail=0\r\n"
           "EditEmailSenha=\r\n"
           "EditEmailUsuario=\r\n"
           "EditEmailHost=\r\n"
           "EditEmails=\r\n"
           "EditDivdirAnexo=\r\n"
           "CheckBoxRestore=0\r\n"
           "\r\n"
           "[fb_0]\r\n"
           "EditServidor=Servidor\r\n"
           "EditPorta=3050\r\n"
           "EditBase=Mardeno\r\n"
           "EditUser=SYSDBA\r\n"
           "EditSenha=" +
           _ASenhaCifrada + "\r\n\r\n";
}
