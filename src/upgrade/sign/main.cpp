// upgrade-sign: the key pair and the signatures of update archives, for the
// office's update server. The private key stays with whoever signs; only the
// public key goes into the installations' version.ini.
//
//   upgrade-sign keygen PRIVATE_KEY_FILE        new key pair; prints the public key line
//   upgrade-sign public PRIVATE_KEY_FILE        prints the public key line again
//   upgrade-sign sign PRIVATE_KEY_FILE ARCHIVE  writes ARCHIVE.sig
#include "unUpgradeSign.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

int Usage(QTextStream &err)
{
    err << "usage: upgrade-sign keygen PRIVATE_KEY_FILE\n"
           "       upgrade-sign public PRIVATE_KEY_FILE\n"
           "       upgrade-sign sign PRIVATE_KEY_FILE ARCHIVE\n";
    return 2;
}

void PrintPublicKey(QTextStream &out, const QByteArray &publicKey)
{
    out << "[UPGRADE]\npublic_key=" << publicKey.toBase64() << "\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    QString error;
    if (command == QLatin1String("keygen") && args.size() == 2) {
        const TSigningKeys keys = GenerateSigningKeys();
        if (keys.secretKey.isEmpty() || !WritePrivateKeyFile(args.at(1), keys.secretKey, &error)) {
            err << "upgrade-sign: " << (error.isEmpty() ? QStringLiteral("no key made") : error) << "\n";
            return 1;
        }
        PrintPublicKey(out, keys.publicKey);
        return 0;
    }
    if ((command == QLatin1String("public") && args.size() == 2)
        || (command == QLatin1String("sign") && args.size() == 3)) {
        const auto key = ReadPrivateKeyFile(args.at(1), &error);
        if (!key) {
            err << "upgrade-sign: " << error << "\n";
            return 1;
        }
        if (command == QLatin1String("public")) {
            PrintPublicKey(out, PublicKeyOf(*key));
            return 0;
        }
        if (!SignArchiveFile(args.at(2), *key, &error)) {
            err << "upgrade-sign: " << error << "\n";
            return 1;
        }
        out << args.at(2) << ".sig\n";
        return 0;
    }
    return Usage(err);
}
