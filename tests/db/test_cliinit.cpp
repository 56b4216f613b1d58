// corvane-cli init, run as the staff would run it, on the file engine or
// (CORVANE_TEST_ENGINE=postgresql) into an empty server database.
#include "base/apppaths.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/registerlocation.h"
#include "db/schema.h"
#include "support/clirun.h"
#include "support/testdb.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Run = CliRun::Result;

Run cli(const QStringList &args, const QString &corvaneHome = QString())
{
    return CliRun::run(
        QStringList{QStringLiteral("init")} + args,
        CliRun::Options().withoutPassword().withEnv(QStringLiteral("CORVANE_HOME"), corvaneHome).within(60000));
}

// Where a run puts the register: nothing on the file engine (the folder's
// own file), a new empty server database otherwise.
QStringList target()
{
    if (!TestDb::onServer())
        return {};
    return {QStringLiteral("--db"), TestDb::freshDatabase().uri()};
}

// Opens the register the program folder points at, as every command does.
void openFolder(Database &db, const QString &home)
{
    AppPaths::setProgramDir(home);
    RegisterLocation::open(db);
}

// The file that tells the folder has a register: its own, or the address.
QString registerFile(const QString &home)
{
    return home + (TestDb::onServer() ? QStringLiteral("/db/conexao.ini") : QStringLiteral("/db/bdocc.mdb"));
}

// Tables of a server database (the register's or anyone's).
int serverTables(const ServerAddress &address)
{
    Database db(QStringLiteral("cli-server-check"));
    db.connectServer(address);
    return db.scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema()"))
        .toInt();
}

}

class TestCliInit : public QObject
{
    Q_OBJECT

private slots:
    void createsTheProgramFolder()
    {
        QTemporaryDir tmp;
        const QString home = tmp.filePath(QStringLiteral("Corvane Demo"));
        Run r = cli(QStringList{QStringLiteral("--home"), home, QStringLiteral("--admin-password"),
                                QStringLiteral("segredo"), QStringLiteral("--demo")} +
                    target());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("Banco de dados criado")));
        QVERIFY(!r.out.contains(QStringLiteral("segredo")));
        QVERIFY(QFile::exists(registerFile(home)));
        // One register per folder: a server's address and no file of its own.
        QCOMPARE(QFile::exists(home + QStringLiteral("/db/bdocc.mdb")), !TestDb::onServer());
        QVERIFY(QDir(home + QStringLiteral("/Trabalho")).exists());
        {
            Database db(QStringLiteral("cli-check"));
            openFolder(db, home);
            QCOMPARE(db.engine(), TestDb::engine());
            // "segredo" through (c - 3i + 10) mod 256.
            QCOMPARE(db.scalar(QStringLiteral("SELECT SenhaUsu FROM USU_LOCAL WHERE SiglaUsu = 'admin'")).toString(),
                     QStringLiteral("}lksc_g"));
            QCOMPARE(db.scalar(QStringLiteral("SELECT SiglaCertificador FROM CONFIG_LOCAL")).toString(),
                     QStringLiteral("OCDEMO"));
            QVERIFY(db.scalar(QStringLiteral("SELECT count(*) FROM CERTIFIC")).toInt() > 0);
        }

        // A second run, to either engine, refuses and leaves the register
        // as it was.
        QFile f(registerFile(home));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        for (const QStringList &where :
             {QStringList(), QStringList{QStringLiteral("--db"), QStringLiteral("postgresql://x@127.0.0.1:1/y")}}) {
            r = cli(QStringList{QStringLiteral("--home"), home, QStringLiteral("--admin-password"),
                                QStringLiteral("outra")} +
                    where);
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains(QStringLiteral("já existe")), qPrintable(r.err));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
            f.close();
        }
        Database db(QStringLiteral("cli-check-again"));
        openFolder(db, home);
        QCOMPARE(db.scalar(QStringLiteral("SELECT SenhaUsu FROM USU_LOCAL WHERE SiglaUsu = 'admin'")).toString(),
                 QStringLiteral("}lksc_g"));
    }

    // A register records its schema version; one of another version is
    // refused with a message saying so.
    void otherSchemaVersionsAreRefused()
    {
        QTemporaryDir tmp;
        Run r = cli(QStringList{QStringLiteral("--home"), tmp.path(), QStringLiteral("--admin-password=admin")} +
                    target());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const auto setVersion = [&](int version) {
            Database db(QStringLiteral("cli-version"));
            AppPaths::setProgramDir(tmp.path());
            if (TestDb::onServer())
                db.connectServer(*RegisterLocation::server()); // whatever version it holds
            else
                db.open(AppPaths::dbFile());
            if (db.onServer())
                db.execute(QStringLiteral("UPDATE %1 SET versao = ?").arg(QLatin1String(Schema::VersionTable)),
                           {version});
            else
                db.execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
        };
        setVersion(Schema::version(TestDb::engine()) + 1);
        Database db(QStringLiteral("cli-version-check"));
        try {
            openFolder(db, tmp.path());
            QFAIL("a register of a newer version was opened");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("versão mais nova")), qPrintable(e.message()));
        }
        QVERIFY(!db.isOpen());
        // A command run on it stops with the message.
        const Run listing = CliRun::run({QStringLiteral("aprovar"), QStringLiteral("--home"), tmp.path(),
                                         QStringLiteral("--user"), QStringLiteral("admin"),
                                         QStringLiteral("--completos")});
        QCOMPARE(listing.code, 1);
        QVERIFY2(listing.err.contains(QStringLiteral("versão mais nova")), qPrintable(listing.err));
        if (TestDb::onServer()) {
            // Older than any this program can bring up to date: refused too.
            setVersion(0);
            QVERIFY_THROWS_EXCEPTION(DbError, openFolder(db, tmp.path()));
        }
    }

    // A server address carries no password, and only an empty server
    // database is filled; a refusal leaves the folder without an address.
    void serverAddressesAndEmptiness()
    {
        if (!TestDb::onServer())
            QSKIP("server databases only");
        QTemporaryDir tmp;
        const QString home = tmp.path();
        Run r = cli({QStringLiteral("--home"), home, QStringLiteral("--admin-password=admin"), QStringLiteral("--db"),
                     QStringLiteral("postgresql://corvane:segredo@127.0.0.1:5432/x")});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(QStringLiteral("senha")), qPrintable(r.err));
        r = cli({QStringLiteral("--home"), home, QStringLiteral("--admin-password=admin"), QStringLiteral("--db"),
                 QStringLiteral("/tmp/arquivo.db")});
        QCOMPARE(r.code, 2);

        const ServerAddress used = TestDb::freshDatabase();
        {
            Database db(QStringLiteral("cli-foreign"));
            db.connectServer(used);
            db.execute(QStringLiteral("CREATE TABLE alheia (x integer)"));
        }
        r = cli({QStringLiteral("--home"), home, QStringLiteral("--admin-password=admin"), QStringLiteral("--db"),
                 used.uri()});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("não está vazio")), qPrintable(r.err));
        QCOMPARE(serverTables(used), 1);
        QVERIFY(!QFile::exists(home + QStringLiteral("/db/conexao.ini")));

        // A server that cannot be reached leaves no address behind either.
        ServerAddress nowhere = used;
        nowhere.name = QStringLiteral("naoexiste");
        r = cli({QStringLiteral("--home"), home, QStringLiteral("--admin-password=admin"), QStringLiteral("--db"),
                 nowhere.uri()});
        QCOMPARE(r.code, 1);
        QVERIFY(!QFile::exists(home + QStringLiteral("/db/conexao.ini")));
        QVERIFY(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    void programFolderFromTheEnvironment()
    {
        QTemporaryDir tmp;
        Run r = cli(QStringList{QStringLiteral("--admin-password=admin")} + target(), tmp.path());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        Database db(QStringLiteral("cli-env"));
        openFolder(db, tmp.path());
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM CONFIG_LOCAL")).toInt(), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT SiglaCertificador FROM USU_LOCAL")).toString(), QString());
        QVERIFY(!QDir(tmp.filePath(QStringLiteral("Transferencia"))).exists());
    }

    // Another workstation's folder points at the register already on the
    // server; a folder with a register, or a server without one, is refused
    // and nothing is made.
    void anotherWorkstationJoinsTheServer()
    {
        if (!TestDb::onServer())
            QSKIP("a file register has one workstation");
        QTemporaryDir tmp;
        const ServerAddress shared = TestDb::freshDatabase();
        const QString first = tmp.filePath(QStringLiteral("primeiro"));
        QVERIFY(cli({QStringLiteral("--home"), first, QStringLiteral("--admin-password"), QStringLiteral("admin"),
                     QStringLiteral("--demo"), QStringLiteral("--db"), shared.uri()})
                    .code == 0);
        auto join = [&](const QString &home, const QString &uri) {
            return CliRun::run(
                {QStringLiteral("conectar"), QStringLiteral("--home"), home, QStringLiteral("--db"), uri},
                CliRun::Options().withoutPassword().within(60000));
        };
        const QString second = tmp.filePath(QStringLiteral("segundo posto"));
        Run r = join(second, shared.uri());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(shared.shortText()), qPrintable(r.out));
        QVERIFY(QDir(second + QStringLiteral("/Trabalho")).exists());
        QVERIFY(!QFile::exists(second + QStringLiteral("/db/bdocc.mdb")));
        {
            Database a(QStringLiteral("cli-first")), b(QStringLiteral("cli-second"));
            openFolder(a, first);
            openFolder(b, second);
            b.execute(QStringLiteral("UPDATE CONFIG_LOCAL SET NomeOCC = ?"), {QStringLiteral("Visto pelos dois")});
            QCOMPARE(a.scalar(QStringLiteral("SELECT NomeOCC FROM CONFIG_LOCAL")).toString(),
                     QStringLiteral("Visto pelos dois"));
        }

        r = join(second, shared.uri());
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("já existe")), qPrintable(r.err));
        const QString own = tmp.filePath(QStringLiteral("sozinho"));
        QVERIFY(
            cli({QStringLiteral("--home"), own, QStringLiteral("--admin-password"), QStringLiteral("admin")}).code ==
            0);
        r = join(own, shared.uri());
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("corvane-cli migrar --para")), qPrintable(r.err));
        QVERIFY(!QFile::exists(own + QStringLiteral("/db/conexao.ini")));
        const QString stray = tmp.filePath(QStringLiteral("vazio"));
        r = join(stray, TestDb::freshDatabase().uri());
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("não contém um registro do Corvane")), qPrintable(r.err));
        QVERIFY(!QDir(stray).exists());
        r = join(stray, QStringLiteral("postgresql://corvane:segredo@127.0.0.1:5432/x"));
        QCOMPARE(r.code, 2);
        r = CliRun::run({QStringLiteral("conectar"), QStringLiteral("--home"), stray},
                        CliRun::Options().withoutPassword());
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains(QStringLiteral("--db")));
    }

    void refusals()
    {
        QTemporaryDir tmp;
        const QString home = tmp.path();
        Run r = cli({QStringLiteral("--home"), home});
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains(QStringLiteral("--admin-password")));
        r = cli({QStringLiteral("--home"), home, QStringLiteral("--admin-password"), QStringLiteral("x"),
                 QStringLiteral("--demais")});
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains(QStringLiteral("--demais")));
        r = cli({QStringLiteral("--home"), home, QStringLiteral("--admin-password")});
        QCOMPARE(r.code, 2);
        r = cli({QStringLiteral("--home"), home, QStringLiteral("--admin-password"), QStringLiteral("12345678901")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("no máximo 10 caracteres")), qPrintable(r.err));
        r = cli({QStringLiteral("--home"), home, QStringLiteral("--admin-password"), QStringLiteral("  ")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("em branco")), qPrintable(r.err));
        // An option where a value is due, and an empty folder, are wrong usage.
        r = cli({QStringLiteral("--home"), home, QStringLiteral("--admin-password"), QStringLiteral("--demo")});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(QStringLiteral("--admin-password")), qPrintable(r.err));
        r = cli({QStringLiteral("--home"), QString(), QStringLiteral("--admin-password"), QStringLiteral("x")}, home);
        QCOMPARE(r.code, 2);
        QVERIFY(!QFile::exists(home + QStringLiteral("/db/bdocc.mdb")));
        QVERIFY(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    // A folder that cannot be made stops the run before any database
    // exists, and the folders this run made go with it.
    void foldersComeFirst()
    {
        QTemporaryDir tmp;
        const QString home = tmp.filePath(QStringLiteral("nova"));
        QVERIFY(QDir().mkpath(home));
        QFile blocker(home + QStringLiteral("/Trabalho"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QStringList where = target();
        Run r = cli(
            QStringList{QStringLiteral("--home"), home, QStringLiteral("--admin-password"), QStringLiteral("admin")} +
            where);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Trabalho")), qPrintable(r.err));
        QVERIFY(!QFile::exists(registerFile(home)));
        QVERIFY(!QFileInfo::exists(home + QStringLiteral("/db")));
        if (TestDb::onServer())
            QCOMPARE(serverTables(ServerAddress::parse(where.at(1))), 0);

        QVERIFY(QFile::remove(home + QStringLiteral("/Trabalho")));
        r = cli(
            QStringList{QStringLiteral("--home"), home, QStringLiteral("--admin-password"), QStringLiteral("admin")} +
            where);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(QDir(home + QStringLiteral("/Trabalho")).exists());
    }

    // Two runs at once on one folder: exactly one makes the database, and
    // the other never deletes it.
    void concurrentRunsLeaveOneDatabase()
    {
        for (int pair = 0; pair < (TestDb::onServer() ? 5 : 20); ++pair) {
            QTemporaryDir tmp;
            const QString home = tmp.filePath(QStringLiteral("casa"));
            const QStringList args =
                QStringList{QStringLiteral("init"),  QStringLiteral("--home"), home, QStringLiteral("--admin-password"),
                            QStringLiteral("admin"), QStringLiteral("--demo")} +
                target();
            const CliRun::Options options = CliRun::Options().withoutPassword().within(60000);
            CliRun::Started a(args, options), b(args, options);
            const CliRun::Result ra = a.finish(), rb = b.finish();
            QVERIFY(ra.code != -1 && rb.code != -1);
            const QList<int> codes{ra.code, rb.code};
            const QStringList errs{ra.err, rb.err};
            QVERIFY2(
                codes.count(0) == 1 && codes.count(1) == 1,
                qPrintable(
                    QStringLiteral("par %1: %2 %3\n%4").arg(pair).arg(codes[0]).arg(codes[1]).arg(errs.join('\n'))));
            const QString loser = errs.at(codes[0] == 1 ? 0 : 1);
            QVERIFY2(loser.contains(QStringLiteral("já existe")), qPrintable(loser));
            QVERIFY(QDir(home + QStringLiteral("/Trabalho")).exists());
            Database db(QStringLiteral("par"));
            openFolder(db, home);
            QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM USU_LOCAL")).toInt(), 1);
            QVERIFY(db.scalar(QStringLiteral("SELECT count(*) FROM CERTIFIC")).toInt() > 0);
            QCOMPARE(QDir(home + QStringLiteral("/db")).entryList(QDir::Files),
                     QStringList{QFileInfo(registerFile(home)).fileName()});
        }
    }
};

QTEST_GUILESS_MAIN(TestCliInit)
#include "test_cliinit.moc"
