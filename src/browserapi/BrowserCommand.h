#pragma once

namespace lw {

// The window's browser commands: the buttons Preview, Paste, the booth page and the listing form,
// and the home page and the form check of the menu.
enum class BrowserCommand {
    Preview,   // writes the description and opens it in a new window
    Paste,     // fills the auction form in the browser from the listing and its description
    BoothPage, // opens the seller's booth page, then writes the description
    HomePage,  // opens the product's home page (the listing is not used)
    CheckForm, // looks at the listing form in the browser as Paste would, writing nothing
    OpenForm,  // opens the site's input page for the listing's category
};

} // namespace lw
