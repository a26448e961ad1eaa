/*
 * Holds two fixed name tables and deals out shuffled copies of them. Each table is built on the
 * first call that asks for it and shared by constant reference afterwards. Fill copies both into
 * the caller's lists and shuffles only those copies, so the tables keep their order however often
 * it runs. Nothing records which names were used; each Fill starts again from the full tables.
 */
#include "profile/ComputerOpponentNames.h"

#include "profile/ListShuffle.h"

namespace spotdiff {

const std::vector<std::string>& ComputerOpponentNames::Male() {
    // The 24 rows of 6 make the 144 of kMaleNameCount. The vector takes its size from the entries
    // and nothing here compares the two, so adding or removing a name means changing that constant
    // as well. The six player handles are ordinary entries, so after a shuffle a given position
    // holds one about once in 24 times.
    static const std::vector<std::string> names{
        "James",      "Oliver",     "Liam",       "Noah",       "Ethan",      "Lucas",
        "Mason",      "Logan",      "Jacob",      "Henry",      "Samuel",     "Daniel",
        "Matthew",    "Owen",       "Ryan",       "Nathan",     "Adam",       "Leo",
        "Max",        "Felix",      "Jonas",      "Lukas",      "Paul",       "Finn",
        "Elias",      "Moritz",     "Tobias",     "Jan",        "Niklas",     "Florian",
        "Mateo",      "Santiago",   "Diego",      "Javier",     "Pablo",      "Alejandro",
        "Carlos",     "Miguel",     "Andres",     "Rafael",     "Luca",       "Marco",
        "Matteo",     "Giovanni",   "Alessandro", "Lorenzo",    "Davide",     "Pietro",
        "Enzo",       "Hugo",       "Louis",      "Gabriel",    "Arthur",     "Jules",
        "Antoine",    "Mathis",     "Theo",       "Raphael",    "Tiago",      "Joao",
        "Pedro",      "Rodrigo",    "Bruno",      "Gustavo",    "Arjun",      "Rohan",
        "Aarav",      "Vivaan",     "Kabir",      "Ishaan",     "Rahul",      "Vikram",
        "Sanjay",     "Amit",       "Karan",      "Dev",        "Haruto",     "Sota",
        "Yuto",       "Ren",        "Kenji",      "Takumi",     "Riku",       "Minjun",
        "Jiho",       "Seojun",     "Hyun",       "Dongwoo",    "Wei",        "Jun",
        "Hao",        "Lei",        "Ming",       "Yusuf",      "Emir",       "Mehmet",
        "Mustafa",    "Kerem",      "Burak",      "Ahmet",      "Omar",       "Ali",
        "Hamza",      "Karim",      "Ivan",       "Dmitri",     "Alexei",     "Sergei",
        "Nikolai",    "Mikhail",    "Piotr",      "Jakub",      "Kacper",     "Bartosz",
        "Sven",       "Lars",       "Erik",       "Anders",     "Daan",       "Sem",
        "Ruben",      "Milan",      "Арсений",    "Владимир",   "Максим",     "अर्जुन",
        "राहुल",       "विक्रम",      "太郎",       "健太",       "大翔",       "민준",
        "지호",       "伟",         "浩然",       "محمد",       "أحمد",       "يوسف",
        "Player4821", "player7730", "PLAYER1093", "Player2568", "player9014", "PlAyEr3347",
    };
    return names;
}

const std::vector<std::string>& ComputerOpponentNames::Female() {
    // Here 14 rows of 7 and a last row of 3 handles make the 101 of kFemaleNameCount, which must
    // be kept in step in the same way.
    static const std::vector<std::string> names{
        "Emma",       "Olivia",     "Ava",        "Sophia",    "Isabella", "Mia",       "Amelia",
        "Harper",     "Evelyn",     "Abigail",    "Emily",     "Ella",     "Grace",     "Chloe",
        "Lily",       "Hannah",     "Zoe",        "Nora",      "Lea",      "Anna",      "Lena",
        "Marie",      "Laura",      "Sarah",      "Julia",     "Clara",    "Sofia",     "Lucia",
        "Martina",    "Paula",      "Valentina",  "Camila",    "Daniela",  "Carmen",    "Elena",
        "Giulia",     "Chiara",     "Francesca",  "Alessia",   "Aurora",   "Manon",     "Camille",
        "Ines",       "Louise",     "Jade",       "Beatriz",   "Mariana",  "Leonor",    "Ananya",
        "Diya",       "Priya",      "Aditi",      "Kavya",     "Sneha",    "Isha",      "Yui",
        "Sakura",     "Hina",       "Aoi",        "Mei",       "Seoyeon",  "Jiwoo",     "Haeun",
        "Minseo",     "Li",         "Xiu",        "Fang",      "Zeynep",   "Elif",      "Ayse",
        "Fatma",      "Aisha",      "Layla",      "Mariam",    "Noor",     "Anastasia", "Olga",
        "Natalia",    "Zofia",      "Maja",       "Alicja",    "Ingrid",   "Astrid",    "Freya",
        "Saga",       "Fleur",      "Мария",      "Екатерина", "प्रिया",    "अनन्या",     "さくら",
        "結衣",       "서연",       "지우",       "丽",        "芳",       "فاطمة",     "مريم",
        "Player5192", "player6406", "PLAYER8275",
    };
    return names;
}

void ComputerOpponentNames::Fill(std::vector<std::string>& male, std::vector<std::string>& female) {
    // Assignment drops whatever the lists held, so repeated calls do not make them grow. The two
    // arguments must be different lists: with one list passed for both, the female names would
    // overwrite the male ones.
    male = Male();
    female = Female();
    // Shuffling comes after both copies are made, since an assignment would put the fixed order
    // back.
    ListShuffle::Shuffle(male);
    ListShuffle::Shuffle(female);
}

}  // namespace spotdiff
