// The check-outs list: every check-out file of the administration directory.
#include "CheckoutIndex.h"
#include "Listings.h"

// Rows follow the order in which the directory search returned the files, with hosts and projects
// mixed. The result is kExitListed even when no check-out file was read.
int ListCheckouts(const std::string& administration, RowWriter& out) {
    CheckoutIndex index(administration);
    for (const CheckoutListing& listing : index.all()) {
        out.beginRow();
        out.text("kind", listing.hostCheckout ? "host" : "project");
        out.text("subject", listing.subject);
        out.text("user", listing.user);
        out.text("computer", listing.computer);
        out.text("date", listing.date);
        out.text("comment", listing.comment);
        out.text("file", listing.file);
        out.endRow();
    }
    return kExitListed;
}
