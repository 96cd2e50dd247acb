"""Merges the member lists of each repeating group into the single list the validator walks.

The validator walks a repetition as one forward pass over the members, passing absent
optional members in silence, and a nested group's last repetition goes on taking every
field that matches one of its remaining members. So the merged list holds every
occurrence's list as a subsequence (a member may stand more than once), and a member is
required only where every repetition of every occurrence has that field at that place.
"""

from collections import Counter


def supersequence(a, b):
    """A shortest list holding a and b as subsequences; where choices tie, a's member
    comes first."""
    # common[i][j]: length of the longest common subsequence of a[i:] and b[j:].
    common = [[0] * (len(b) + 1) for _ in range(len(a) + 1)]
    for i in range(len(a) - 1, -1, -1):
        for j in range(len(b) - 1, -1, -1):
            common[i][j] = (common[i + 1][j + 1] + 1 if a[i] == b[j]
                            else max(common[i + 1][j], common[i][j + 1]))
    merged, i, j = [], 0, 0
    while i < len(a) and j < len(b):
        if a[i] == b[j]:
            merged.append(a[i])
            i, j = i + 1, j + 1
        elif common[i + 1][j] >= common[i][j + 1]:
            merged.append(a[i])
            i += 1
        else:
            merged.append(b[j])
            j += 1
    return merged + a[i:] + b[j:]


def merge(occurrences):
    """counter tag -> [(tag, required)], from counter tag -> member lists of (tag,
    required), one list per place the group stands.

    Required: a tag that stands once in its merged list, is required in every occurrence,
    and is no member of any group nested in the list (at any depth), whose last
    repetition could take it.
    """
    distinct = {c: list(dict.fromkeys(tuple(o) for o in lists)) for c, lists in occurrences.items()}
    tags = {}
    for counter, lists in distinct.items():
        tags[counter] = []
        for occurrence in lists:
            tags[counter] = supersequence(tags[counter], [tag for tag, _ in occurrence])
    merged = {}
    for counter, lists in distinct.items():
        standing = Counter(tags[counter])
        always = set.intersection(*({t for t, required in o if required} for o in lists))
        taken = set().union(*(reachable(tags, t) for t in standing if t in tags))
        merged[counter] = [(t, standing[t] == 1 and t in always and t not in taken)
                           for t in tags[counter]]
    return merged


def reachable(tags, counter, seen=None):
    """The member tags of the group and of every group nested in it, at any depth."""
    seen = set() if seen is None else seen
    if counter not in seen:
        seen.add(counter)
        for tag in tags[counter]:
            if tag in tags:
                reachable(tags, tag, seen)
    return {t for c in seen for t in tags[c]}
