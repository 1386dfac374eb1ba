/*
 * Builds the table that drives the List Maintenance window. A row ties one member of PickLists to
 * the names of its controls and to its messages. The table is built on the first call and then
 * shared by reference with the callers.
 */
#include "listcolumns.h"

#include "common/textformat.h"

namespace kelvra {

namespace {

QString LimitText(const QString& what, int capacity, const QString& plural)
{
    // Each arg call fills the lowest-numbered marker still open, so the calls must stay in the
    // order what, capacity, plural.
    return QStringLiteral("Could not add %1.  Maximum limit of %2 %3 has already been entered.")
        .arg(what)
        .arg(GroupedNumberText(capacity, 1, 0))
        .arg(plural);
}

} // namespace

const std::array<ListColumn, 4>& ListColumns()
{
    // A default PickLists supplies the capacities quoted in the limit messages; it must come
    // before columns, whose rows read it.
    static const PickLists capacities;
    // Row numbers are shared: kSaveOrder and the window's own arrays index by them, so a moved row
    // must be moved there too.
    static const std::array<ListColumn, 4> columns = {{
        {&PickLists::Categories, "Category", "Catalog", "AddCountry", "CategoryList", "DeleteCategory", "No Category",
         LimitText("Category", capacities.Categories.capacity, "categories"),
         "No categories are available for deletion.", "Are you sure you want to delete this Category?",
         "Unable to save Categories to disk."},
        {&PickLists::PersonalRatings, "Personal Rating", "Topic", "AddTopic", "TopicList", "DeleteTopic", "No Rating",
         LimitText("Personal Rating", capacities.PersonalRatings.capacity, "ratings"),
         "No ratings are available for deletion.", "Are you sure you want to delete this Rating?",
         "Unable to save Personal Ratings to disk."},
        {&PickLists::Ratings, "Rating", "Rating", "AddRating", "RatingList", "DeleteRating", "No Rating",
         LimitText("Rating", capacities.Ratings.capacity, "ratings"), "No ratings are available for deletion.",
         "Are you sure you want to delete this Rating?", "Unable to save Ratings to disk."},
        {&PickLists::Oscars, "Oscar", "Oscar", "AddOscar", "OscarList", "DeleteOscar", "No Oscar",
         LimitText("Oscar", capacities.Oscars.capacity, "Oscars"), "No Oscars are available for deletion.",
         "Are you sure you want to delete this Oscar?", "Unable to save Oscars to disk."},
    }};
    return columns;
}

} // namespace kelvra
