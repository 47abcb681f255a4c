/*
 * Holds the rows of three tables as constant arrays and hands them out through functions that
 * return read-only views. Rows are filled by position, in the order of the struct's fields, and
 * neighbouring string literals join into one text, so a space between two pieces must stand inside
 * one of them. The order of fish and events matters beyond insertion, because the picture
 * functions derive colours from a row's position. The number that opens each row must be unique
 * within its array, since it becomes a primary key and a duplicate would make the insert fail.
 */
#include "DemoRecords.h"

namespace {
// Deliberately not grouped by category: the demo query orders them.
const FishRecord kFish[] = {
    {90010, "Triggerfish", "Clown Triggerfish", "Balistoides conspicillum", 50,
     "Found on outer reef slopes of the Indian and western Pacific Oceans. Its dark body carries "
     "large white spots on the belly and a yellow net pattern on the back. It feeds on crabs, sea "
     "urchins and molluscs, crushing them with strong teeth. A locking spine in the first dorsal fin "
     "lets it wedge itself into a crevice."},
    {90020, "Shark", "Whale Shark", "Rhincodon typus", 1200,
     "The largest living fish. It swims in warm open seas around the world and feeds by filtering "
     "plankton, fish eggs and small fish from the water it takes into its wide mouth. Each animal has "
     "its own pattern of pale spots and stripes, which researchers use to tell individuals apart. It "
     "is harmless to divers."},
    {90030, "Wrasse", "Humphead Wrasse", "Cheilinus undulatus", 200,
     "One of the largest reef fishes, found on coral reefs of the Indo-Pacific. Adults develop a thick "
     "hump on the forehead. It eats molluscs, crabs and sea urchins, including the crown-of-thorns "
     "starfish that damages corals. It grows slowly and is listed as endangered because of fishing."},
    {90040, "Snapper", "Bluestripe Snapper", "Lutjanus kasmira", 40,
     "A yellow snapper with four bright blue stripes along each side. It forms large schools around "
     "reefs and wrecks in the Indo-Pacific during the day and spreads out at night to feed on fish, "
     "shrimps and crabs. It was brought to Hawaii in the 1950s and is now common there."},
    {90050, "Angelfish", "Emperor Angelfish", "Pomacanthus imperator", 40,
     "Adults have yellow and blue stripes, a dark mask across the eyes and a yellow tail. Young fish "
     "look quite different, with white rings on a dark blue body. It lives on coral reefs from the "
     "Red Sea to the central Pacific and feeds mainly on sponges."},
    {90060, "Ray", "Spotted Eagle Ray", "Aetobatus narinari", 250,
     "A ray with a dark back covered in white spots and a long whip-like tail. It lives in warm "
     "coastal waters of the Atlantic, often swims in open water near reefs and sometimes leaps clear "
     "of the surface. It digs clams and other shellfish out of the sand with its snout. The length "
     "given is the width across its fins."},
    {90070, "Parrotfish", "Stoplight Parrotfish", "Sparisoma viride", 64,
     "A common parrotfish of Caribbean reefs. Its teeth are fused into a beak that scrapes algae from "
     "dead coral; the ground coral passes through the gut and comes out as fine sand. Most "
     "individuals start life as females, and some later change into bright green males."},
    {90080, "Grouper", "Nassau Grouper", "Epinephelus striatus", 122,
     "A grouper of the western Atlantic and the Caribbean with five dark bars on a light body and a "
     "black spot near the tail. It can change its colour pattern quickly. Every winter many gather at "
     "the same spawning sites around the full moon, which has made them easy to overfish; the species "
     "is now critically endangered."},
    {90090, "Butterflyfish", "Copperband Butterflyfish", "Chelmon rostratus", 20,
     "A flat, disc-shaped fish with copper-orange bands edged in black on a silver-white body. A dark "
     "eye-spot on the rear of the dorsal fin may confuse predators. Its long thin snout picks small "
     "worms and crustaceans out of cracks in rock and coral. It lives on reefs and in estuaries of "
     "the western Pacific and the eastern Indian Ocean."},
    {90100, "Triggerfish", "Picasso Triggerfish", "Rhinecanthus aculeatus", 30,
     "Also called the lagoon triggerfish. It lives in shallow lagoons and on reef flats across the "
     "Indo-Pacific and defends a small territory. Its bold pattern of blue, yellow and black lines "
     "gave it its name. It eats algae, worms, molluscs and crustaceans."},
    {90110, "Shark", "Blacktip Reef Shark", "Carcharhinus melanopterus", 160,
     "A small shark of shallow reefs and lagoons in the Indian and Pacific Oceans, easily known by "
     "the black tips on its fins. It is often seen in water so shallow that its dorsal fin shows "
     "above the surface. It hunts small fish, squid and shrimps. It is shy and rarely a danger to "
     "people."},
    {90120, "Angelfish", "Queen Angelfish", "Holacanthus ciliaris", 45,
     "A blue and yellow angelfish of the western Atlantic, from Florida to Brazil. A dark spot ringed "
     "with bright blue on its forehead forms the crown that gives it its name. Adults feed mostly on "
     "sponges, and young fish sometimes clean parasites from larger fish."},
    {90130, "Snapper", "Red Snapper", "Lutjanus campechanus", 100,
     "A pinkish-red snapper of the Gulf of Mexico and the Atlantic coast of the United States. It "
     "lives near the bottom over reefs, wrecks and rocky ground, usually between 30 and 100 metres "
     "deep, and can live for more than 50 years. It is one of the most valued food fishes of the "
     "region, and its catch is closely managed."},
    {90140, "Wrasse", "Bluestreak Cleaner Wrasse", "Labroides dimidiatus", 14,
     "A small wrasse with a black stripe along a blue body. It keeps a cleaning station on the reef "
     "where larger fish come to have parasites and dead skin removed, even from inside their mouths. "
     "Visiting fish often wait their turn."},
    {90150, "Parrotfish", "Bumphead Parrotfish", "Bolbometopon muricatum", 130,
     "The largest parrotfish, with a bulging forehead. Schools roam Indo-Pacific reefs by day and "
     "rest on the reef at night. It bites off pieces of live coral and sometimes rams the reef with "
     "its head to break the coral. Each adult is thought to grind up several tonnes of reef a year."},
    {90160, "Ray", "Reef Manta Ray", "Mobula alfredi", 500,
     "A large ray of tropical and subtropical coastal waters of the Indo-Pacific. It filters plankton "
     "with the help of two lobes that guide water into its mouth. Mantas visit cleaning stations on "
     "reefs where small fish pick parasites from their skin. The length given is the width across "
     "the fins."},
    {90170, "Grouper", "Goliath Grouper", "Epinephelus itajara", 250,
     "A very large grouper of shallow tropical waters of the Atlantic, living around mangroves, reefs "
     "and wrecks. Adults can weigh more than 300 kilograms. It eats mainly crustaceans, especially "
     "spiny lobsters and crabs, and fish. It was heavily fished and has been protected in United "
     "States waters since 1990."},
    {90180, "Butterflyfish", "Threadfin Butterflyfish", "Chaetodon auriga", 23,
     "A white butterflyfish with two sets of diagonal dark lines and a yellow rear half. Adults have "
     "a thin thread trailing from the dorsal fin and a black spot below it. It ranges across the "
     "Indo-Pacific from the Red Sea to Hawaii and feeds on coral polyps, worms, small crustaceans "
     "and algae."},
    {90190, "Triggerfish", "Titan Triggerfish", "Balistoides viridescens", 75,
     "The largest triggerfish of Indo-Pacific reefs. It guards its nest in the sand fiercely during "
     "the breeding season and will chase and bite divers who swim too close. It moves rocks and coral "
     "rubble to reach sea urchins, crabs and molluscs, and smaller fish often follow it to feed on "
     "what it uncovers."},
    {90200, "Snapper", "Yellowtail Snapper", "Ocyurus chrysurus", 86,
     "A snapper of the western Atlantic with a bright yellow stripe along each side that widens into "
     "a deeply forked yellow tail. Unlike most snappers it often swims well above the bottom. It "
     "feeds at night on fish, shrimps and crabs, and is a popular catch for anglers in Florida and "
     "the Caribbean."},
    {90210, "Wrasse", "Bird Wrasse", "Gomphosus varius", 30,
     "A wrasse with a long tube-like snout that looks like a beak. It uses the snout to pick small "
     "crustaceans and other animals out of branching coral. Females are pale with dark markings, "
     "while males are blue-green. It swims quickly over Indo-Pacific reefs, rowing with its pectoral "
     "fins."},
    {90220, "Shark", "Zebra Shark", "Stegostoma tigrinum", 250,
     "A slow-moving shark of Indo-Pacific reefs that often rests on sandy bottoms during the day. "
     "Young zebra sharks are dark with pale stripes, which gives the species its name, while adults "
     "are pale with dark spots. Its tail is almost as long as its body. It feeds at night on "
     "molluscs, crabs and small fish."},
    {90230, "Angelfish", "French Angelfish", "Pomacanthus paru", 41,
     "A black angelfish whose scales have bright yellow edges. It lives on reefs of the western "
     "Atlantic and is often seen in pairs that stay together for a long time. Young fish are black "
     "with yellow bands and clean other fish."},
    {90240, "Parrotfish", "Rainbow Parrotfish", "Scarus guacamaia", 120,
     "The largest plant-eating fish of the Atlantic, green with orange fins and a beak of fused "
     "teeth. Young fish depend on mangrove forests, so the loss of mangroves has reduced its numbers. "
     "Like many parrotfishes, it can wrap itself in a cocoon of mucus at night."},
    {90250, "Grouper", "Coral Grouper", "Cephalopholis miniata", 45,
     "Also called the coral hind. A red or orange grouper covered with small blue spots, living on "
     "clear coral reefs of the Indo-Pacific. It hunts small fish and crustaceans near its shelter. A "
     "male usually keeps a territory shared with several females."},
    {90260, "Ray", "Southern Stingray", "Hypanus americanus", 150,
     "A flat, diamond-shaped ray of the western Atlantic that spends much of its time buried in sand "
     "with only its eyes showing. It feeds on clams, worms, shrimps and small fish, blowing water "
     "into the sand to uncover them. The venomous spine on its tail is used only in defence. The "
     "length given is the width of the disc."},
    {90270, "Butterflyfish", "Raccoon Butterflyfish", "Chaetodon lunula", 20,
     "A yellow butterflyfish with a black mask across the eyes and a white band behind it, like the "
     "face of a raccoon. It is active mainly at night and often rests in groups under ledges during "
     "the day. It eats sea anemones, coral polyps, worms and small snails across the Indo-Pacific."},
    {90280, "Shark", "Nurse Shark", "Ginglymostoma cirratum", 300,
     "A brown bottom-dwelling shark of warm Atlantic coastal waters, with two short barbels hanging "
     "from its nose. It rests in groups under ledges by day and hunts at night, sucking fish, "
     "lobsters and squid out of crevices. It is usually calm but will bite if disturbed."},
};

// An event's position here, counted from zero, sets the sky, sun and waves of its picture, while
// its own number sets the sail: number 1 gives 150 - 23 = 127, and number 10 gives 230 % 110 = 10,
// so 140. Dates and times are text with leading zeros, so comparing them as text puts them in
// calendar order; "9:30" in place of "09:30" would sort after "18:00". Apostrophes, as in the last
// title, need no doubling, because the values are bound to the statement and do not become part of
// the SQL.
const EventRecord kEvents[] = {
    {1, "Shark Feeding Talk", "2026-01-17", "11:00",
     "A keeper explains how the nurse sharks and zebra sharks are fed and why each animal has its own "
     "diet. Visitors watch the feeding from the lower gallery."},
    {2, "Reef Photography Workshop", "2026-02-14", "14:30",
     "A half-day course on photographing fish through aquarium glass: camera settings, avoiding "
     "reflections and working with the light of the tanks. Bring your own camera; tripods are not "
     "allowed in the galleries."},
    {3, "Family Night at the Reef", "2026-03-21", "18:00",
     "The aquarium stays open late for families, with torch-lit tours of the night tanks, a quiz for "
     "children and a chance to see which fish sleep and which come out to hunt."},
    {4, "Mangrove Restoration Lecture", "2026-04-09", "19:00",
     "A marine biologist describes a project that replants mangroves along a tropical coast and what "
     "it has meant for young fish, for birds and for the people who fish there."},
    {5, "Open Day", "2026-05-02", "10:00", "Free entry all day."},
    {6, "Cleaner Wrasse Demonstration", "2026-06-13", "15:00",
     "Watch the cleaner wrasse at work at a cleaning station in the main reef tank, with a guide "
     "explaining the signals that visiting fish use."},
    {7, "Summer Snorkelling Course", "2026-07-06", "09:30",
     "A week of morning lessons, first in the training pool and then in the sea, for beginners aged "
     "twelve and over. Masks and fins are provided; participants must be able to swim 200 metres "
     "without stopping. Each group takes at most twelve people, so early booking is advised."},
    {8, "Beach Cleanup Day", "2026-08-22", "08:00",
     "Volunteers meet at the harbour to collect litter from the beach and the shallow water. Gloves, "
     "bags and refreshments are supplied."},
    {9, "Deep Sea Film Evening", "2026-10-16", "20:00",
     "A screening of footage recorded by research submersibles, followed by questions to scientists "
     "who took part in the expeditions."},
    {10, "Members' Winter Evening", "2026-12-04", "18:30",
     "An evening for members with talks by the keepers, a look behind the scenes at the quarantine "
     "tanks and a preview of next year's new exhibit."},
};

// Phone numbers are text because they contain dashes and some begin with a zero that a number
// would lose. All fields after the key are strings, so the compiler cannot notice two that are
// swapped: the order is company, city, country, phone, contact. The keys rise with gaps, such as
// 1231 followed by 1351, so they cannot serve as positions in the array. No picture depends on
// these rows, so moving one changes only the moment of its insertion; SQLite keeps a table with an
// integer primary key in key order anyway.
const CustomerRecord kCustomers[] = {
    {1221, "Blue Lagoon Dive Centre", "Kailua", "USA", "808-555-0143", "Maile Kahale"},
    {1231, "Coral Coast Aquatics", "Cairns", "Australia", "07-5550-1187", "Ruth Donnelly"},
    {1351, "Harbour Light Charters", "Falmouth", "United Kingdom", "01326-555-274", "Tom Penrose"},
    {1354, "Reef Watch Tours", "Hurghada", "Egypt", "065-555-0391", "Omar Saleh"},
    {1356, "Sea Glass Supplies", "Halifax", "Canada", "902-555-0168", "Claire Boudreau"},
    {1380, "Tidepool Outfitters", "Monterey", "USA", "831-555-0122", "Dan Alvarez"},
    {1384, "Mangrove Bay Resort", "Belize City", "Belize", "501-555-0177", "Ana Castillo"},
};
} // namespace

// The span takes its length from the array, so a row added to kFish is written and drawn with no
// count to update. Its category has to match an entry in ShapeFor letter for letter to get a shape
// of its own. Add new rows at the end to keep the existing pictures unchanged: the fish at
// position 1 has hue 97, and a row inserted before it would move it to position 2 and hue 194. For
// the rays the length is the width across the fins or disc, so the notes of a new ray should say
// so too.
std::span<const FishRecord> FishRecords() { return kFish; }
// The view copies nothing and points into kEvents, which lasts as long as the program, so a caller
// may keep the span, a row's address or its text pointers without owning them. The array consists
// of constants and is ready before any constructor of a static object runs, so an early call works
// as well. Rows are const: a caller that needs a changed one must copy the record, and such a copy
// still shares the text, since only the pointers are duplicated.
std::span<const EventRecord> EventRecords() { return kEvents; }
// A field added to the struct does not reach the database by itself. WriteTables picks the fields
// by name and binds them by position, so the new field also needs a column in the schema, a
// question mark in the INSERT and a value in the Run call, at the same place in each. For
// customers there are six of each today. A field added in the middle of the struct also shifts the
// meaning of the later values in each row above.
std::span<const CustomerRecord> CustomerRecords() { return kCustomers; }
