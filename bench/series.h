#pragma once

// What every bench prints, in one form:
//   ratio <name> <median> (<min>–<max>) goal <g> load <l>
//   mesure <name> <median> <unit> (<min>–<max>) load <l>
// A ratio is the median of the client's series over the median of its baseline's, measured in
// turn in the same run; the range is the smallest and the largest ratio of a single round. `load`
// is the machine's load over the last minute when the line is printed (/proc/loadavg): a figure
// taken while other work ran says so itself. Plain C++ and stdio, so that every bench can use it
// whatever it links.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace orvalune::banc {

// The load average over the last minute; -1 where /proc/loadavg cannot be read.
inline double chargeMachine()
{
    double charge = -1;
    if (std::FILE *fichier = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(fichier, "%lf", &charge) != 1)
            charge = -1;
        std::fclose(fichier);
    }
    return charge;
}

struct Serie
{
    std::vector<double> valeurs;

    void ajouter(double valeur) { valeurs.push_back(valeur); }
    [[nodiscard]] bool vide() const { return valeurs.empty(); }
    [[nodiscard]] double mediane() const
    {
        std::vector<double> triees = valeurs;
        std::sort(triees.begin(), triees.end());
        const std::size_t n = triees.size();
        if (n == 0)
            return 0;
        return n % 2 == 1 ? triees[n / 2] : (triees[n / 2 - 1] + triees[n / 2]) / 2;
    }
    [[nodiscard]] double min() const
    {
        return valeurs.empty() ? 0 : *std::min_element(valeurs.begin(), valeurs.end());
    }
    [[nodiscard]] double max() const
    {
        return valeurs.empty() ? 0 : *std::max_element(valeurs.begin(), valeurs.end());
    }
};

// `mesure <name> <median> <unit> (<min>–<max>) load <l>`.
inline void imprimerMesure(const std::string &nom, const Serie &serie, const char *unite)
{
    std::printf("mesure %s %.1f %s (%.1f–%.1f) load %.2f\n", nom.c_str(), serie.mediane(), unite,
                serie.min(), serie.max(), chargeMachine());
    std::fflush(stdout);
}

// The client against its baseline, round by round: both series have one value per round.
inline void imprimerRatio(const std::string &nom, const Serie &client, const Serie &base,
                          double but)
{
    if (client.vide() || base.vide() || client.valeurs.size() != base.valeurs.size()) {
        std::printf("ratio %s failed: no complete round\n", nom.c_str());
        std::fflush(stdout);
        return;
    }
    Serie parTour;
    for (std::size_t i = 0; i < client.valeurs.size(); ++i)
        parTour.ajouter(client.valeurs[i] / base.valeurs[i]);
    std::printf("ratio %s %.2f (%.2f–%.2f) goal %.2f load %.2f\n", nom.c_str(),
                client.mediane() / base.mediane(), parTour.min(), parTour.max(), but,
                chargeMachine());
    std::fflush(stdout);
}

// The client against a fixed budget (a frame's 16 ms, say) instead of a measured baseline.
inline void imprimerRatioBudget(const std::string &nom, const Serie &client, double budget,
                                double but)
{
    Serie base;
    base.valeurs.assign(client.valeurs.size(), budget);
    imprimerRatio(nom, client, base, but);
}

} // namespace orvalune::banc
