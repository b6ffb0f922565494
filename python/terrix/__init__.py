"""TERRIX from Python: the Italian comuni, offline, on TERRIX's own core.

    import terrix
    with terrix.open() as ds:                 # the data as the programs find it
        r = ds.find("Castro", province="LE")
        print(r.status, [c.name for c in r.candidates])
        print(ds.near(45.4642, 9.19)[0].name)  # MILANO

A name is resolved as F1 and ``terrix-data find`` resolve it (the stored
name, its matching key, common names, a province code at its end); the
fields of each comune are the columns of ``terrix-data find --batch``.
``terrix.pandas`` geocodes DataFrames.
"""

from __future__ import annotations

import os
from typing import Any, Dict, Iterable, Iterator, List, Optional, Sequence, Tuple

from . import _config
from ._terrix import DataError, Handle as _Handle
from ._terrix import answer_columns as _answer_columns
from ._terrix import near_columns as _near_columns
from ._terrix import place_columns as _place_columns

__all__ = ["open", "DataSet", "Result", "Comune", "DataError", "TerrixWarning", "find_data"]

#: The answer columns of ``find --batch`` (status, candidates, the place columns).
ANSWER_COLUMNS: Tuple[str, ...] = tuple(_answer_columns)
#: The columns of ``near --batch`` (status, rank, distance_km, the place columns).
NEAR_COLUMNS: Tuple[str, ...] = tuple(_near_columns)
#: The fields of every comune.
PLACE_COLUMNS: Tuple[str, ...] = tuple(_place_columns)

_NAMES_FILE = "terrix.nom"


class TerrixWarning(UserWarning):
    """A data file that is there but cannot be used (its fields stay None)."""


def find_data() -> str:
    """The data directory as the programs find it: the current directory when
    it holds the data files, otherwise the installed data directory, otherwise
    the current directory (so that the error names it)."""
    if os.path.isfile(_NAMES_FILE):
        return ""
    here = os.path.dirname(os.path.abspath(__file__))
    candidates = []
    if _config.DATA_RELATIVE:
        candidates.append(os.path.normpath(os.path.join(here, _config.DATA_RELATIVE)))
    candidates.append(_config.DATA_DIRECTORY)
    for directory in candidates:
        if directory and os.path.isfile(os.path.join(directory, _NAMES_FILE)):
            return directory
    return ""


class Comune:
    """One comune: the columns of ``terrix-data find --batch`` as attributes
    (``name``, ``istat_name``, ``istat``, ``kind``, ``province_code``,
    ``province``, ``current_province_code``, ``current_province``, ``region``,
    ``latitude``, ``longitude``, ``latitude_dms``, ``longitude_dms``,
    ``population``, and whatever columns the data adds); numbers are numbers,
    an unknown value is None. ``near`` adds ``rank`` and ``distance_km``.
    Comuni are shared between answers: treat them as read-only."""

    __slots__ = ("_fields",)

    def __init__(self, fields: Dict[str, Any]) -> None:
        object.__setattr__(self, "_fields", fields)

    def __getattr__(self, name: str) -> Any:
        try:
            return self._fields[name]
        except KeyError:
            raise AttributeError(name) from None

    def __setattr__(self, name: str, value: Any) -> None:
        raise AttributeError("a Comune is read-only")

    def __dir__(self) -> List[str]:
        return sorted(set(self._fields) | {"to_dict"})

    def to_dict(self) -> Dict[str, Any]:
        """The fields as a new dict, in column order."""
        return dict(self._fields)

    def __eq__(self, other: object) -> bool:
        return isinstance(other, Comune) and self._fields == other._fields

    def __hash__(self) -> int:
        return hash(tuple(self._fields.items()))

    def __repr__(self) -> str:
        f = self._fields
        where = f.get("province_code") or ""
        extra = f", {f['distance_km']:.3f} km" if "distance_km" in f else ""
        return f"Comune({f.get('name')!r}, {where!r}, istat={f.get('istat')!r}{extra})"


class Result:
    """What a name resolves to: ``status`` as ``find --batch`` writes it
    ("found", "ambiguous", "former", "suggested", "missing", "province
    mismatch", ...) and ``candidates``, a tuple of :class:`Comune` (twins in file order).
    Results are shared between equal names of one geocode: read-only."""

    __slots__ = ("status", "candidates")

    def __init__(self, status: str, candidates: Sequence[Comune]) -> None:
        self.status = status
        self.candidates = tuple(candidates)

    @property
    def comune(self) -> Optional[Comune]:
        """The one comune the name stands for: the candidate of a "found" name,
        or the comune a "former" one became part of; else None."""
        if self.status in ("found", "former") and len(self.candidates) == 1:
            return self.candidates[0]
        return None

    def to_dict(self) -> Dict[str, Any]:
        return {"status": self.status, "candidates": [c.to_dict() for c in self.candidates]}

    def __bool__(self) -> bool:
        return bool(self.candidates)

    def __repr__(self) -> str:
        return f"Result({self.status!r}, {list(self.candidates)!r})"


def _text(value: Any) -> str:
    return "" if value is None else str(value)


class DataSet:
    """An open TERRIX data set (the files of one data directory); made by
    :func:`open`. Use it in a ``with`` block or call :meth:`close`."""

    def __init__(self, path: Optional[str] = None) -> None:
        directory = find_data() if path is None else os.fspath(path)
        self._handle = _Handle(directory)
        refused = self._handle.extension_refused
        if refused:
            import warnings

            warnings.warn(TerrixWarning(f"{refused}; its fields stay None"), stacklevel=3)

    # -- life ----------------------------------------------------------------
    def close(self) -> None:
        """Closes the data files; further calls raise ValueError."""
        self._handle.close()

    @property
    def closed(self) -> bool:
        return not self._handle.is_open

    @property
    def path(self) -> str:
        """The data directory as given ("" is the current directory)."""
        return self._handle.directory

    def __enter__(self) -> "DataSet":
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def __repr__(self) -> str:
        state = "closed" if self.closed else "open"
        return f"<terrix.DataSet {self.path or '.'!r} {state}>"

    # -- one at a time -------------------------------------------------------
    def find(self, text: str, province: Optional[str] = None, *, exact: bool = False) -> Result:
        """Resolves a name as ``terrix-data find --batch`` does: ``province``
        (a code such as "MI") narrows twins and flags a province that
        disagrees; ``exact`` looks at the stored names alone."""
        status, candidates = self._handle.find(_text(text), _text(province), exact)
        return Result(status, [Comune(c) for c in candidates])

    def search(self, text: str) -> List[Comune]:
        """The comuni whose names the F2 listing shows for ``text``, in its order."""
        return [Comune(c) for c in self._handle.search(_text(text))]

    def near(self, lat: float, lon: float, k: int = 1, *, german: bool = False) -> List[Comune]:
        """The ``k`` comuni nearest to the point (decimal degrees), nearest
        first, each with ``rank`` and ``distance_km`` (great circle); names in
        German with ``german``."""
        if not -90 <= lat <= 90 or not -180 <= lon <= 180:
            raise ValueError("lat is within 90 and lon within 180 degrees")
        if k < 1:
            raise ValueError("k is 1 or more")
        return [Comune(c) for c in self._handle.near(float(lat), float(lon), int(k), german)]

    def comune(self, code: str) -> Optional[Comune]:
        """The comune of an ISTAT code ("015146"), or of a cadastral code when
        the data hold one; None when no comune has it."""
        fields = self._handle.comune(_text(code).strip())
        return None if fields is None else Comune(fields)

    def names(self) -> Iterator[str]:
        """Every stored name, in file order."""
        return iter(self._handle.names())

    # -- many ----------------------------------------------------------------
    def geocode(
        self,
        names: Iterable[Any],
        provinces: Optional[Iterable[Any]] = None,
        jobs: Optional[int] = None,
        *,
        exact: bool = False,
    ) -> List[Result]:
        """Resolves every name of an iterable, as :meth:`find` does, with the
        GIL released: one :class:`Result` per name, in order (equal names share
        one). ``provinces`` goes along with ``names``; ``jobs`` is the number
        of threads (None: as many as serve)."""
        _check_jobs(jobs)
        threads = 0 if jobs is None else int(jobs)
        return self._handle.geocode(names, provinces, exact, threads, Comune, Result)


def _check_jobs(jobs: Optional[int]) -> None:
    if jobs is not None and int(jobs) < 1:
        raise ValueError("jobs is 1 or more (or None)")


def open(path: Optional[str] = None) -> DataSet:  # noqa: A001 - the module's own open
    """Opens the data set of ``path`` (a directory), or the one the programs
    find (the current directory, else the installed data). Raises
    :class:`DataError` (an OSError, with the programs' message and ``code``
    their exit status) when the data are missing or damaged."""
    return DataSet(path)
