#pragma once
// The addresses the menu opens: their defaults, the profile's [Links] that replace them, the
// questions asked first, and the opening itself.
#include <string>

#include "shell/shell_state.h"

namespace lv {

class ModalDialogs;
class Profile;

constexpr const char* kDefaultProductSite = "https://lumivex98.example.org/";
constexpr const char* kDefaultDevSite = "https://dev.lumivex98.example.org/";
constexpr const char* kDefaultAuthorMail = "mailto:orin@example.org";

constexpr const char* kWebSiteQuestion = "Visit the Lumivex WWW site?";
constexpr const char* kDevSiteQuestion = "Go to the Lumivex98 Development Web site?";

// The defaults, each replaced by the profile's [Links] ProductSite, DevSite or AuthorMail
// when that holds an address of the right kind (http or https for the sites, mailto for the
// mail); an unfit one is named on stderr and the default kept. `userGuidePath` (the guide
// "Help!" opens) becomes a file: address; empty leaves "Help!" on the product site.
Addresses loadAddresses(const Profile& profile, const std::string& userGuidePath);

// The address of a mailto: link ("orin@example.org"), as the mail question shows it.
std::string mailAddressOf(const std::string& mailUrl);
// "Send Email to Orin?\nNote the address change to:\n" and the address.
std::string emailQuestion(const Addresses& links);
// A file: address for an absolute or relative path, with unusual bytes escaped.
std::string fileAddress(const std::string& path);
// The path of a file: address, unescaped; any other address as it is.
std::string pathOfFileAddress(const std::string& address);

// Opens the address with the desktop; what happens then is not followed up. False when no
// program to open it could be started.
bool openWithDesktop(const std::string& address);
// "Help!": opens the guide (the product site without one); when nothing can open it, a box
// tells the user where it is.
void openUserGuide(ModalDialogs& dialogs, const Addresses& links);
// Asks the Yes/No question and opens the address on Yes.
void askAndOpen(ModalDialogs& dialogs, const std::string& question, const std::string& address);

}  // namespace lv
