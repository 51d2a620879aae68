/*
 * Shows a modal error box about a DLL in the language of the user's interface. The two public
 * functions differ only in the text they pick: each gives show a pointer to one member of Notices
 * and the string that fills its placeholder. From there show finds the record for the language,
 * falls back to English, formats the text and waits in the box until the user closes it. The
 * records are constants and nothing is kept between calls, so the functions need no setup and no
 * order.
 */
#include "client/load_notices.h"

#include <windows.h>

#include <algorithm>

#include "host/text.h"

namespace tav {
namespace {

// One language's set of texts. Each of the two long texts holds exactly one %s, because show
// passes a single argument; a new translation must keep that count. The caption is used as it
// stands, without formatting.
struct Notices {
  // A LANG_ constant without a sublanguage. It is compared with a value masked by language_bits,
  // so a constant of 0x40 or more would never match.
  int language;
  const wchar_t* caption;
  const wchar_t* signature_failure;
  const wchar_t* strict_mode;
};

// Stands outside the table because it is what show uses when no row matches, which is also how an
// English interface gets its texts. It must stay above translations, whose Japanese row borrows
// two of its members.
constexpr Notices english{
    LANG_ENGLISH, L"Error",
    L"DLL signature verification failed. File path and name: %s. This DLL may pose a security risk. To "
    L"protect the application, any functionality related to this DLL has been disabled.",
    L"The application failed to load a required DLL because the DLL loading scope is set to Strict mode, and "
    L"the dependency cannot be resolved within the allowed paths. Missing DLL: %s."};

// Searched from the top, so the order matters only if a language appeared twice: the first row
// would win. One row answers for several regions; 0x0804 and 0x0404 both mask to 4, LANG_CHINESE.
// The signature text of the Japanese row is a literal of its own, so an edit of the English one
// does not reach it.
constexpr Notices translations[] = {
    {LANG_CHINESE, L"错误",
     L"DLL 签名验证失败。文件路径和名称：%s。此 DLL 可能存在安全风险。"
     L"为保护应用程序，与此 DLL 相关的所有功能均已禁用。",
     L"应用程序未能加载所需的 DLL，因为 DLL 加载范围设置为严格模式，"
     L"且无法在允许的路径中解析该依赖项。缺少的 DLL：%s。"},
    {LANG_DANISH, L"Fejl",
     L"Kontrol af DLL-signaturen mislykkedes. Filsti og navn: %s. Denne DLL kan udgøre en sikkerhedsrisiko. "
     L"For at beskytte programmet er al funktionalitet knyttet til denne DLL blevet deaktiveret.",
     L"Programmet kunne ikke indlæse en påkrævet DLL, fordi området for DLL-indlæsning er sat til streng "
     L"tilstand, og afhængigheden ikke kan findes i de tilladte stier. Manglende DLL: %s."},
    {LANG_GERMAN, L"Fehler",
     L"Die Prüfung der DLL-Signatur ist fehlgeschlagen. Dateipfad und Name: %s. Diese DLL kann ein "
     L"Sicherheitsrisiko darstellen. Zum Schutz der Anwendung wurden alle Funktionen dieser DLL deaktiviert.",
     L"Die Anwendung konnte eine erforderliche DLL nicht laden, weil für das Laden von DLLs der strikte "
     L"Modus gilt und die Abhängigkeit in den zulässigen Pfaden nicht zu finden ist. Fehlende DLL: %s."},
    {LANG_SPANISH, L"Error",
     L"Error al verificar la firma de la DLL. Ruta y nombre del archivo: %s. Esta DLL puede suponer un "
     L"riesgo de seguridad. Para proteger la aplicación, se ha deshabilitado toda la funcionalidad "
     L"relacionada con esta DLL.",
     L"La aplicación no pudo cargar una DLL necesaria porque el ámbito de carga de DLL está en modo estricto "
     L"y la dependencia no se puede resolver en las rutas permitidas. DLL que falta: %s."},
    {LANG_FRENCH, L"Erreur",
     L"La vérification de la signature de la DLL a échoué. Chemin et nom du fichier : %s. Cette DLL peut "
     L"présenter un risque de sécurité. Pour protéger l'application, toutes les fonctionnalités liées à "
     L"cette DLL ont été désactivées.",
     L"L'application n'a pas pu charger une DLL requise, car la portée de chargement des DLL est en mode "
     L"strict et la dépendance est introuvable dans les chemins autorisés. DLL manquante : %s."},
    {LANG_ITALIAN, L"Errore",
     L"Verifica della firma della DLL non riuscita. Percorso e nome del file: %s. Questa DLL può "
     L"rappresentare un rischio per la sicurezza. Per proteggere l'applicazione, tutte le funzionalità "
     L"relative a questa DLL sono state disabilitate.",
     L"L'applicazione non è riuscita a caricare una DLL necessaria perché l'ambito di caricamento delle DLL "
     L"è in modalità rigorosa e la dipendenza non può essere risolta nei percorsi consentiti. DLL mancante: "
     L"%s."},
    {LANG_JAPANESE, english.caption,
     L"DLL signature verification failed. File path and name: %s.This DLL may pose a security risk. To "
     L"protect the application, any functionality related to this DLL has been disabled.",
     english.strict_mode},
    {LANG_DUTCH, L"Fout",
     L"Verificatie van de DLL-handtekening is mislukt. Bestandspad en naam: %s. Deze DLL kan een "
     L"beveiligingsrisico vormen. Om de toepassing te beschermen is alle functionaliteit van deze DLL "
     L"uitgeschakeld.",
     L"De toepassing kon een vereiste DLL niet laden omdat het laadbereik voor DLL's op de strikte modus "
     L"staat en de afhankelijkheid niet in de toegestane paden te vinden is. Ontbrekende DLL: %s."},
    {LANG_NORWEGIAN, L"Feil",
     L"Kontroll av DLL-signaturen mislyktes. Filbane og navn: %s. Denne DLL-en kan utgjøre en "
     L"sikkerhetsrisiko. For å beskytte programmet er all funksjonalitet knyttet til denne DLL-en "
     L"deaktivert.",
     L"Programmet kunne ikke laste inn en nødvendig DLL fordi området for DLL-innlasting er satt til streng "
     L"modus, og avhengigheten ikke finnes i de tillatte banene. Manglende DLL: %s."},
    {LANG_SWEDISH, L"Fel",
     L"Verifieringen av DLL-signaturen misslyckades. Filens sökväg och namn: %s. Denna DLL kan utgöra en "
     L"säkerhetsrisk. För att skydda programmet har alla funktioner som hör till denna DLL inaktiverats.",
     L"Programmet kunde inte läsa in en nödvändig DLL eftersom området för DLL-inläsning är satt till strikt "
     L"läge och beroendet inte finns i de tillåtna sökvägarna. Saknad DLL: %s."},
};

// The pointer to member lets one lookup serve both kinds of notice, with the language chosen anew
// at each call.
void show(const wchar_t* Notices::*text, std::wstring_view argument) {
  constexpr int language_bits = 0x3f;
  const auto* found =
      std::ranges::find(translations, GetUserDefaultUILanguage() & language_bits, &Notices::language);
  // A reference is enough here, since both possible records are constants that last as long as the
  // program.
  const Notices& notices = found == std::end(translations) ? english : *found;
  // The formatted string is a temporary that lives to the end of this statement, and so until the
  // box is closed. With no owner window, MB_SYSTEMMODAL is what keeps the box above other windows.
  MessageBoxW(nullptr, format_text(notices.*text, {argument}).c_str(), notices.caption,
              MB_ICONHAND | MB_SYSTEMMODAL);
}

}  // namespace

void show_signature_failure(std::wstring_view path) { show(&Notices::signature_failure, path); }

// All names go into one %s, so a caller with several must join them first.
void Sys2_ShowStrictModeMissingDll(std::wstring_view names) { show(&Notices::strict_mode, names); }

}  // namespace tav
